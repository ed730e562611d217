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

}  // namespace portrait
