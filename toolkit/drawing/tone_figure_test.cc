#include "drawing/tone_figure.h"

#include <gtest/gtest.h>

#include <string>

namespace portrait {
namespace {

// A drawing of 8 x 16 cells, light on its left half and dark on its right.
Drawing Halves() {
  Drawing d;
  d.rows = 8;
  d.columns = 16;
  d.coverage.resize(8 * 16);
  for (size_t i = 0; i < d.coverage.size(); ++i)
    d.coverage[i] = i % 16 < 8 ? 900 : 50;
  return d;
}

std::string Picture(const std::string& left, const std::string& right) {
  std::string text;
  for (int r = 0; r < 8; ++r)
    text += left + right + "\\\n";
  return text;
}

// Ink where the drawing asks for it scores near 1, ink where it does not
// near -1, ink all over 0; the continuing backslash is not counted.
TEST(ToneFigure, FollowsWhereTheInkIs) {
  const Drawing d = Halves();
  const struct {
    std::string text;
    double low, high;
  } kCases[] = {
      {Picture("########", "        "), 0.95, 1.0},
      {Picture("        ", "########"), -1.0, -0.95},
      {Picture("########", "########"), 0.0, 0.0},
      {Picture("#@#@#@#@", "..  .. ."), 0.9, 1.0},
  };
  for (const auto& c : kCases) {
    const double r = ToneFigure(c.text, d, 16);
    EXPECT_GE(r, c.low) << c.text;
    EXPECT_LE(r, c.high) << c.text;
  }
}

TEST(ToneFigure, GlyphsHaveTheirOwnInk) {
  EXPECT_EQ(GlyphInk(' '), 0);
  EXPECT_EQ(GlyphInk('\n'), 0);
  EXPECT_GT(GlyphInk('#'), GlyphInk('.'));
  EXPECT_GT(GlyphInk('M'), GlyphInk('-'));
}

}  // namespace
}  // namespace portrait
