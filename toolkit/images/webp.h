// WebP read by libwebp: the reader behind DecodeImage for WebP files.
#ifndef PORTRAIT_IMAGES_WEBP_H_
#define PORTRAIT_IMAGES_WEBP_H_

#include <string>
#include <string_view>

#include "drawing/image.h"

namespace portrait {

/// Decodes the WebP file in `bytes` (its first frame) into `image`, RGBA;
/// `image` is written only when the whole file is read. Messages name
/// `name`.
[[nodiscard]] bool DecodeWebp(std::string_view bytes, const std::string& name,
                              Image* image, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_WEBP_H_
