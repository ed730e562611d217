#include "images/image_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
  Failure failure;
  ASSERT_TRUE(MaskOfImage(image, {.font_ratio = 1.0}, 6, 0, &made, &failure))
      << failure.message;
  // Trimmed to the block, at 6 columns: 4 rows.
  EXPECT_EQ(made.mask.rows.size(), 4u);
  EXPECT_EQ(made.mask.Cells(), 24u);
  EXPECT_NEAR(made.overlap, 100.0 * 23 / 24, 0.01);
  EXPECT_TRUE(made.found.dark_shape);
  // By rows, the columns follow.
  ASSERT_TRUE(MaskOfImage(image, {.font_ratio = 1.0}, 0, 8, &made, &failure));
  EXPECT_EQ(made.mask.rows.size(), 8u);
  EXPECT_EQ(made.mask.Width(), 12u);
}

// A side of up to kMostMaskSide cells is made; one more is refused, by
// columns or by rows.
TEST(ImageMask, MakesASideUpToTheLargest) {
  // A bar 8 pixels wide and 1 high, and the same stood up.
  const Image wide = Grey({"..........", ".########.", ".........."});
  const Image tall = Grey(
      {"...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "..."});
  const struct {
    const Image* image;
    size_t columns, rows;
    const char* refused;  // nullptr when the mask is made
  } cases[] = {
      {&wide, kMostMaskSide, 0, nullptr},
      {&wide, kMostMaskSide + 1, 0,
       "g.png: the mask would be 250 x 2001 cells; the most is 2000 a side"},
      {&tall, 0, kMostMaskSide, nullptr},
      {&tall, 0, kMostMaskSide + 1,
       "g.png: the mask would be 2001 x 250 cells; the most is 2000 a side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " " + std::to_string(c.rows));
    ImageMask made;
    Failure failure;
    EXPECT_EQ(MaskOfImage(*c.image, {.font_ratio = 1.0}, c.columns, c.rows,
                          &made, &failure),
              c.refused == nullptr);
    if (c.refused) {
      EXPECT_EQ(failure.message, c.refused);
      EXPECT_EQ(failure.kind, FailureKind::kRule);
    } else {
      EXPECT_EQ(std::max(made.mask.Width(), made.mask.rows.size()),
                kMostMaskSide);
    }
  }
}

}  // namespace
}  // namespace portrait
