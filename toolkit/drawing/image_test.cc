#include "drawing/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace portrait {
namespace {

// The limits hold at their bounds: the largest image along a side and in
// all is read, one pixel more is not.
TEST(Image, SizeFitsUpToTheLimitsExactly) {
  const struct {
    size_t width, height;
    bool fits;
  } cases[] = {
      {1, 1, true},
      {kMaxImageSide, 1, true},
      {1, kMaxImageSide, true},
      {kMaxImageSide + 1, 1, false},
      {1, kMaxImageSide + 1, false},
      {8000, 8000, true},  // exactly kMaxImagePixels
      {8000, 8001, false},
      {8001, 8000, false},
      {kMaxImageSide, kMaxImagePixels / kMaxImageSide, true},
      {kMaxImageSide, kMaxImagePixels / kMaxImageSide + 1, false},
      {SIZE_MAX, SIZE_MAX, false},  // the product would overflow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::string err;
    EXPECT_EQ(ImageSizeFits("i.png", c.width, c.height, &err), c.fits);
    if (!c.fits) {
      EXPECT_EQ(err, "i.png: " + std::to_string(c.width) + " x " +
                         std::to_string(c.height) +
                         " pixels; the most read is 16384 a side and "
                         "64000000 in all");
    }
  }
}

}  // namespace
}  // namespace portrait
