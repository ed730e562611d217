// BMP and binary PNM (greymaps and pixmaps, P5 and P6) read by stb_image:
// the reader behind DecodeImage for those files.
#ifndef PORTRAIT_IMAGES_BITMAP_H_
#define PORTRAIT_IMAGES_BITMAP_H_

#include <string>
#include <string_view>

#include "drawing/image.h"

namespace portrait {

/// Decodes the BMP or PNM file in `bytes` into `image`, in the channels it
/// holds (grey, grey and alpha, RGB or RGBA); `image` is written only when
/// the whole file is read. `format` names the format in messages, and
/// `name` the file.
[[nodiscard]] bool DecodeBitmap(std::string_view bytes, const std::string& name,
                                const char* format, Image* image,
                                std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_BITMAP_H_
