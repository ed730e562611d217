// Images read from PNG, JPEG, GIF, WebP, BMP, TIFF and PNM files, and PNG
// written: the pixels a shape
// is taken from, and the pixels a preview is drawn into. The format is known
// by the file's first bytes, never by its name.
//
// Reading is bounded: an image that claims more than kMaxImageSide pixels a
// side or kMaxImagePixels in all is refused from its header, before anything
// is allocated for it, and a file that is truncated, corrupt or warns while
// it is decoded is refused whole; a half-decoded picture is never returned.
#ifndef PORTRAIT_IMAGES_IMAGE_FILE_H_
#define PORTRAIT_IMAGES_IMAGE_FILE_H_

#include <string>
#include <string_view>

#include "drawing/file_kind.h"
#include "drawing/image.h"

namespace portrait {

// The format of a file (ImageFormat, SniffImage, FormatName) is told by
// drawing/file_kind.h, which the page shares.

/// Decodes the PNG, JPEG, GIF, WebP, BMP, TIFF or PNM image in `bytes`,
/// under `name` for messages. PNG keeps grey as 1 or 2 channels and colour
/// as 3 or 4, with a tRNS chunk read as alpha and 16-bit samples cut to 8;
/// JPEG gives grey (1) or RGB (3), turned upright as its EXIF orientation
/// says; GIF (its first frame), WebP and TIFF give RGBA; BMP and PNM (P5,
/// P6) the channels they hold. Errors read "NAME: what".
[[nodiscard]] bool DecodeImage(std::string_view bytes, const std::string& name,
                               Image* image, std::string* err);

/// Reads and decodes the image file at `path`, at most kMaxImageFileBytes.
[[nodiscard]] bool LoadImage(const std::string& path, Image* image,
                             std::string* err);

/// The image as a PNG file's bytes, 8 bits a channel, in `png`.
[[nodiscard]] bool EncodePng(const Image& image, std::string* png,
                             std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_IMAGE_FILE_H_
