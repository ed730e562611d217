// GIF read by giflib, its first frame: the reader behind DecodeImage for GIF
// files.
#ifndef PORTRAIT_IMAGES_GIF_H_
#define PORTRAIT_IMAGES_GIF_H_

#include <string>
#include <string_view>

#include "drawing/image.h"

namespace portrait {

/// Decodes the first frame of the GIF file in `bytes` into `image`, RGBA on
/// the logical screen (transparent where the frame does not reach or its
/// transparent colour is); `image` is written only when that frame is
/// whole. Messages name `name`.
[[nodiscard]] bool DecodeGif(std::string_view bytes, const std::string& name,
                             Image* image, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_GIF_H_
