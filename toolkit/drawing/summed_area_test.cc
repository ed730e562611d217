#include "drawing/summed_area.h"

#include <gtest/gtest.h>

#include <random>

namespace portrait {
namespace {

// A drawing of random coverage: runs of blank, full and partly covered
// cells, so that every rounding case of the average comes up.
Drawing Random(std::mt19937* random, size_t rows, size_t columns) {
  Drawing drawing;
  drawing.name = "random";
  drawing.rows = rows;
  drawing.columns = columns;
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> cover(0, kFullCover);
  for (size_t k = 0; k < rows * columns; ++k) {
    const int what = kind(*random);
    drawing.coverage.push_back(what == 0 ? 0
                               : what == 1
                                   ? kFullCover
                                   : static_cast<uint16_t>(cover(*random)));
  }
  return drawing;
}

// Scaling through the table gives the area average cell for cell, growing,
// shrinking and both at once, under every cell rule.
TEST(SummedArea, ScalesAsAreaAveragingDoes) {
  std::mt19937 random(17);
  std::uniform_int_distribution<size_t> side(1, 60);
  const CellRule rules[] = {
      {},
      {.threshold = 300, .tidy = true},
      {.outline = 2, .thread = true},
      {.dither = true},
  };
  for (int round = 0; round < 200; ++round) {
    Drawing drawing = Random(&random, side(random), side(random));
    drawing.rule = rules[round % 4];
    const SummedArea table(drawing);
    for (int size = 0; size < 4; ++size) {
      const size_t rows = side(random), columns = side(random);
      const Drawing want = Scaled(drawing, rows, columns);
      const Drawing got = table.Scaled(rows, columns);
      ASSERT_EQ(got.rows, want.rows);
      ASSERT_EQ(got.columns, want.columns);
      ASSERT_EQ(got.coverage, want.coverage)
          << drawing.rows << " x " << drawing.columns << " to " << rows << " x "
          << columns << ", rule " << round % 4;
      ASSERT_EQ(got.rule, want.rule);
      const Mask cells = table.MaskAt(rows, columns);
      ASSERT_EQ(cells.rows, MaskOf(want).rows)
          << drawing.rows << " x " << drawing.columns << " to " << rows << " x "
          << columns << ", rule " << round % 4;
    }
  }
}

// Sizes searched as the sizing does, column after column at the same rows
// and back to rows asked before, scale as one size asked alone does.
TEST(SummedArea, RowsAskedAgainScaleAsAreaAveragingDoes) {
  std::mt19937 random(23);
  std::uniform_int_distribution<size_t> side(1, 60);
  for (int round = 0; round < 60; ++round) {
    Drawing drawing = Random(&random, side(random), side(random));
    drawing.rule = round % 2 == 0 ? CellRule{} : CellRule{.outline = 1};
    const SummedArea table(drawing);
    const size_t rows[] = {side(random), side(random)};
    for (int size = 0; size < 12; ++size) {
      const size_t at = rows[size / 4 % 2], columns = side(random);
      const Drawing want = Scaled(drawing, at, columns);
      const Drawing got = table.Scaled(at, columns);
      ASSERT_EQ(got.coverage, want.coverage)
          << drawing.rows << " x " << drawing.columns << " to " << at << " x "
          << columns << ", size " << size;
      ASSERT_EQ(table.MaskAt(at, columns).rows, MaskOf(want).rows);
    }
  }
}

// The edges: a size of 0, an empty drawing, and one of full cover at a
// size whose sums are largest.
TEST(SummedArea, EdgesScaleAsAreaAveragingDoes) {
  Drawing full;
  full.name = "full";
  full.rows = 2000;
  full.columns = 1999;
  full.coverage.assign(full.rows * full.columns, kFullCover);
  Drawing empty;
  empty.name = "empty";
  struct Case {
    const Drawing* drawing;
    size_t rows, columns;
  };
  const Case cases[] = {
      {&full, 0, 5},  {&full, 5, 0},  {&full, 3, 7000},
      {&empty, 4, 4}, {&empty, 0, 0}, {&full, 1, 1},
  };
  for (const Case& c : cases) {
    const Drawing want = Scaled(*c.drawing, c.rows, c.columns);
    const Drawing got = SummedArea(*c.drawing).Scaled(c.rows, c.columns);
    EXPECT_EQ(got.rows, want.rows) << c.rows << " x " << c.columns;
    EXPECT_EQ(got.columns, want.columns) << c.rows << " x " << c.columns;
    EXPECT_EQ(got.coverage, want.coverage) << c.rows << " x " << c.columns;
  }
}

}  // namespace
}  // namespace portrait
