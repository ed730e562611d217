/*
 * Checks an image's size against the limits and flattens alpha onto a grey ground; the two
 * functions share no state.
 */
#include "drawing/image.h"

#include <fmt/core.h>

namespace portrait {

bool ImageSizeFits(const std::string& name, size_t width, size_t height,
                   std::string* err) {
  // Each side is checked before the product, which then cannot overflow.
  if (width <= kMaxImageSide && height <= kMaxImageSide &&
      width * height <= kMaxImagePixels)
    return true;
  *err = fmt::format(
      "{}: {} x {} pixels; the most read is {} a side and {} in all", name,
      width, height, kMaxImageSide, kMaxImagePixels);
  return false;
}

Image OverGround(const Image& image, uint8_t ground) {
  Image out;
  out.name = image.name;
  out.width = image.width;
  out.height = image.height;
  // Alpha is the last channel: 2 becomes 1, 4 becomes 3.
  out.channels = image.channels - 1;
  out.pixels.resize(out.width * out.height * out.channels);
  const size_t n = out.width * out.height;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = image.pixels.data() + i * image.channels;
    const uint32_t a = p[image.channels - 1];
    // Adding 127, about half of 255, rounds to the nearest: value 200, alpha 128, ground 255 gives
    // 58112 / 255 = 227.
    for (size_t c = 0; c < out.channels; ++c)
      out.pixels[i * out.channels + c] = static_cast<uint8_t>(
          (p[c] * a + uint32_t{ground} * (255 - a) + 127) / 255);
  }
  return out;
}

}  // namespace portrait
