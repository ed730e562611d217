// JPEG read by TurboJPEG, and turned upright as its EXIF orientation says:
// the reader behind DecodeImage for JPEG files.
#ifndef PORTRAIT_IMAGES_JPEG_H_
#define PORTRAIT_IMAGES_JPEG_H_

#include <string>
#include <string_view>

#include "drawing/image.h"

namespace portrait {

/// Decodes the JPEG file in `bytes` into `image`'s size and pixels, grey (1
/// channel) or RGB (3, a CMYK file's colours too), upright; `image` is written
/// only when the whole file is read. Messages name `name`.
[[nodiscard]] bool DecodeJpeg(std::string_view bytes, const std::string& name,
                              Image* image, std::string* err);

/// The orientation, 1 to 8, that the EXIF segment of the JPEG file in
/// `bytes` gives; 1 when there is none or it cannot be read.
int JpegOrientation(std::string_view bytes);

/// Turns `image`, stored as EXIF orientation `orientation` says, upright:
/// mirrored, turned or both, its sides swapped for 5 to 8. Any orientation
/// other than 2 to 8 leaves it as it is.
void TurnUpright(int orientation, Image* image);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_JPEG_H_
