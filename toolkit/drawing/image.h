// An image's pixels, as a shape is taken from them and a preview drawn
// into them, and the limits on how large an image may be. Reading and
// writing image files is the images layer's (images/image_file.h).
#ifndef PORTRAIT_DRAWING_IMAGE_H_
#define PORTRAIT_DRAWING_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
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

/// `image`, which has alpha, composited over a grey `ground` (0 black to
/// 255 white), its alpha dropped: grey or RGB.
Image OverGround(const Image& image, uint8_t ground);

/// Whether an image of `width` x `height` pixels is within the limits read;
/// if not, `err` says so as about `name`.
[[nodiscard]] bool ImageSizeFits(const std::string& name, size_t width,
                                 size_t height, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_IMAGE_H_
