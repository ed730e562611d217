// Images read from PNG and JPEG files, and PNG written: the pixels a shape
// is taken from, and the pixels a preview is drawn into. The format is known
// by the file's first bytes, never by its name.
//
// Reading is bounded: an image that claims more than kMaxImageSide pixels a
// side or kMaxImagePixels in all is refused from its header, before anything
// is allocated for it, and a file that is truncated, corrupt or warns while
// it is decoded is refused whole; a half-decoded picture is never returned.
#ifndef PORTRAIT_FORGE_IMAGE_H_
#define PORTRAIT_FORGE_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace portrait {

/// The most pixels an image read may have along either side.
inline constexpr size_t kMaxImageSide = 16384;
/// The most pixels an image read may have in all (64 million).
inline constexpr size_t kMaxImagePixels = 64'000'000;
/// The largest image file read, in bytes.
inline constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

/// Pixels of 8 bits a channel, sRGB-encoded, row after row without padding.
struct Image {
  std::string name;  ///< where it came from, for messages
  size_t width = 0;
  size_t height = 0;
  /// 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
  size_t channels = 0;
  std::vector<uint8_t> pixels;  ///< width * height * channels bytes

  /// Whether the pixels carry an alpha channel.
  bool HasAlpha() const { return channels == 2 || channels == 4; }
  /// The first byte of pixel (x, y).
  const uint8_t* At(size_t x, size_t y) const {
    return pixels.data() + (y * width + x) * channels;
  }
};

/// What a file's first bytes say it holds.
enum class ImageFormat { kNone, kPng, kJpeg };

/// The format of `bytes`, by their signature; kNone for anything else.
ImageFormat SniffImage(std::string_view bytes);

/// Decodes the PNG or JPEG in `bytes`, under `name` for messages. PNG keeps
/// grey as 1 or 2 channels and colour as 3 or 4, with a tRNS chunk read as
/// alpha and 16-bit samples cut to 8; JPEG gives grey (1) or RGB (3),
/// turned upright as its EXIF orientation says. Errors read "NAME: what".
bool DecodeImage(std::string_view bytes, const std::string& name, Image* image,
                 std::string* err);

/// Whether an image of `width` x `height` pixels is within the limits read;
/// if not, `err` says so as about `name`.
bool ImageSizeFits(const std::string& name, size_t width, size_t height,
                   std::string* err);

/// Reads and decodes the image file at `path`, at most kMaxImageFileBytes.
bool LoadImage(const std::string& path, Image* image, std::string* err);

/// The image as a PNG file's bytes, 8 bits a channel, in `png`.
bool EncodePng(const Image& image, std::string* png, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_IMAGE_H_
