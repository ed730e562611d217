// The forge at the sizes a user asks for, on shapes it sizes itself: every
// picture whole (the text ends on the drawing's last row) and faithful to
// its drawing at the natural size and at twice and three times its rows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "make/forge.h"
#include "model/codes.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// Whether the point (x, y), both from 0 to 1 across the shape's box, is in
// the shape.
using Shape = std::function<bool(double x, double y)>;

// A drawing of `shape` on `rows` x `columns` cells, each cell's coverage
// the share of 4 x 4 points in it that are in the shape.
Drawing DrawingOfShape(const char* name, const Shape& shape, size_t rows,
                       size_t columns) {
  Drawing drawing;
  drawing.name = name;
  drawing.rows = rows;
  drawing.columns = columns;
  constexpr int kSub = 4;
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns; ++c) {
      int in = 0;
      for (int i = 0; i < kSub; ++i)
        for (int j = 0; j < kSub; ++j)
          in += shape((c + (j + 0.5) / kSub) / columns,
                      (r + (i + 0.5) / kSub) / rows);
      drawing.coverage.push_back(
          static_cast<uint16_t>(in * kFullCover / (kSub * kSub)));
    }
  return drawing;
}

bool InDisc(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

// A goblet: a bowl, a thin stem and a foot.
bool Goblet(double x, double y) {
  if (y < 0.45)
    return InDisc(x, y, 0.5, 0.0, 0.45, 0.45) ||
           (y < 0.08 && x > 0.05 && x < 0.95);
  if (y < 0.85)
    return std::abs(x - 0.5) < 0.05;
  return std::abs(x - 0.5) < 0.3 * (y - 0.8) / 0.2 + 0.05;
}

// A snowman: three discs one above the other, each resting on the next.
bool Snowman(double x, double y) {
  return InDisc(x, y, 0.5, 0.13, 0.2, 0.13) ||
         InDisc(x, y, 0.5, 0.4, 0.3, 0.17) ||
         InDisc(x, y, 0.5, 0.76, 0.45, 0.24);
}

// A star of five points, one at the top.
bool Star(double x, double y) {
  const double dx = x - 0.5, dy = y - 0.52;
  const double r = std::hypot(dx, dy);
  const double a = std::atan2(dx, -dy);  // 0 at the top
  const double sector = 2 * std::numbers::pi / 5;
  double t = std::fmod(a + 10 * sector, sector) / sector;  // 0 to 1
  t = std::abs(t - 0.5) * 2;  // 1 at a point, 0 between
  const double outer = 0.5, inner = 0.2;
  return r <= inner + (outer - inner) * t * t;
}

// A person from the waist up: a head on a neck, and shoulders.
bool Person(double x, double y) {
  if (InDisc(x, y, 0.5, 0.2, 0.17, 0.2))
    return true;
  if (y > 0.36 && y < 0.5)
    return std::abs(x - 0.5) < 0.08;
  return y >= 0.5 && InDisc(x, y, 0.5, 1.1, 0.5, 0.62);
}

// The cells a printed picture fills: every character but a space.
Mask Printed(const std::string& text) {
  Mask printed;
  Failure read;
  EXPECT_TRUE(ParseMask(text, "printed", &printed, &read)) << read.message;
  return printed;
}

TEST(ForgeSizes, WholeAndFaithfulAtTheSizesAsked) {
  const Base base{CheckedInParts(), CaptionOf(CheckedInParts())};
  const std::array<Drawing, kPictures> triples[] = {
      {DrawingOfShape("goblet", Goblet, 120, 150),
       DrawingOfShape("snowman", Snowman, 150, 120),
       DrawingOfShape("star", Star, 100, 200)},
      {DrawingOfShape("person", Person, 140, 240),
       DrawingOfShape("star", Star, 110, 220),
       DrawingOfShape("goblet", Goblet, 160, 150)},
  };
  for (const auto& drawings : triples) {
    size_t natural = 0;
    for (size_t scale : {1, 2, 3}) {
      ForgeAims aims;
      aims.rows = natural * scale;
      Forged forged;
      Failure failure;
      const bool made = ForgeSource(base, drawings, aims, &forged, &failure);
      if (scale > 1 && !made &&
          failure.message.find("more than 9998 characters") !=
              std::string::npos)
        continue;  // past what the buffer prints
      ASSERT_TRUE(made) << drawings[0].name << " x" << scale << ": "
                        << failure.message;
      double sum = 0;
      size_t tallest = 0;
      for (size_t k = 0; k < kPictures; ++k) {
        const Layout& layout = forged.layouts[k];
        const size_t rows = CountRows(layout.text);
        tallest = std::max(tallest, rows);
        EXPECT_EQ(forged.rows_unused[k], 0u)
            << drawings[k].name << " x" << scale;
        EXPECT_EQ(rows, forged.masks[k].rows.size())
            << drawings[k].name << " x" << scale;
        // Nor, at the size it takes itself, does the text end at the start
        // of a wide last row (a taller picture has fewer cells to a column
        // than to its last row, and is not held to it).
        if (scale == 1) {
          EXPECT_GE(4 * RowCells(Printed(layout.text).rows.back()),
                    RowCells(forged.masks[k].rows.back()))
              << drawings[k].name << " x" << scale;
        }
        const double overlap =
            Overlap(Printed(layout.text), forged.drawings[k]);
        EXPECT_GE(overlap, 85.0) << drawings[k].name << " x" << scale;
        sum += overlap;
        std::printf("%s x%zu: %zu rows, %.1f%% overlap, spare %zu\n",
                    drawings[k].name.c_str(), scale, rows, overlap,
                    forged.spare);
      }
      EXPECT_GE(sum / kPictures, 93.0) << drawings[0].name << " x" << scale;
      if (scale == 1)
        natural = tallest;
      else
        EXPECT_EQ(tallest, natural * scale) << drawings[0].name;
    }
  }
}

}  // namespace
}  // namespace portrait
