// TIFF read by libtiff, its first image: the reader behind DecodeImage for
// TIFF files.
#ifndef PORTRAIT_IMAGES_TIFF_H_
#define PORTRAIT_IMAGES_TIFF_H_

#include <string>
#include <string_view>

#include "drawing/image.h"

namespace portrait {

/// Decodes the first image of the TIFF file in `bytes` into `image`, RGBA,
/// upright as its orientation says; `image` is written only when the whole
/// image is read. Messages name `name`.
[[nodiscard]] bool DecodeTiff(std::string_view bytes, const std::string& name,
                              Image* image, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_TIFF_H_
