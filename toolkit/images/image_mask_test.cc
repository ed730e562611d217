#include "images/image_mask.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

// A grey image of `rows` drawn in '#' (dark) and '.' (light).
Image Grey(const std::vector<std::string>& rows) {
  Image image{.name = "g.png",
              .width = rows[0].size(),
              .height = rows.size(),
              .channels = 1,
              .pixels = {}};
  for (const std::string& row : rows)
    for (char c : row)
      image.pixels.push_back(c == '#' ? 10 : 240);
  return image;
}

TEST(ImageMask, TakesTheSizeAskedAndMeasuresWhatTidyingChanged) {
  // A 6 x 4 block with a one-pixel hole: at one cell a pixel the hole is
  // filled, and the mask then differs from the cells the shape covers.
  const Image image = Grey(
      {"........", ".######.", ".###.##.", ".######.", ".######.", "........"});
  ImageMask made;
  std::string err;
  ASSERT_TRUE(MaskOfImage(image, {.font_ratio = 1.0}, 6, 0, &made, &err))
      << err;
  // Trimmed to the block, at 6 columns: 4 rows.
  EXPECT_EQ(made.mask.rows.size(), 4u);
  EXPECT_EQ(made.mask.Cells(), 24u);
  EXPECT_NEAR(made.overlap, 100.0 * 23 / 24, 0.01);
  EXPECT_TRUE(made.found.dark_shape);
  // By rows, the columns follow.
  ASSERT_TRUE(MaskOfImage(image, {.font_ratio = 1.0}, 0, 8, &made, &err));
  EXPECT_EQ(made.mask.rows.size(), 8u);
  EXPECT_EQ(made.mask.Width(), 12u);
}

}  // namespace
}  // namespace portrait
