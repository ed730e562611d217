// PNG read by libspng: the reader behind DecodeImage for PNG files, and the
// writer behind EncodePng.
#ifndef PORTRAIT_IMAGES_PNG_H_
#define PORTRAIT_IMAGES_PNG_H_

#include <string>
#include <string_view>

#include "drawing/image.h"

namespace portrait {

/// Decodes the PNG file in `bytes` into `image`'s size and pixels, as
/// DecodeImage says; `image` is written only when the whole file is read.
/// Messages name `name`.
[[nodiscard]] bool DecodePng(std::string_view bytes, const std::string& name,
                             Image* image, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_PNG_H_
