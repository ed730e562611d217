#include "drawing/drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace portrait {
namespace {

using Cells = std::vector<std::vector<uint16_t>>;

// A drawing with the given rows of coverage.
Drawing Grid(const Cells& cells) {
  Drawing drawing{.name = "d",
                  .rows = cells.size(),
                  .columns = cells.empty() ? 0 : cells[0].size(),
                  .coverage = {},
                  .rule = {}};
  for (const auto& row : cells)
    drawing.coverage.insert(drawing.coverage.end(), row.begin(), row.end());
  return drawing;
}

// A drawing of `rows` x `columns` cells all of `value`.
Drawing Even(size_t rows, size_t columns, uint16_t value) {
  return Grid(Cells(rows, std::vector<uint16_t>(columns, value)));
}

// The rows of a drawing's coverage, for comparing.
Cells CellsOf(const Drawing& drawing) {
  Cells cells(drawing.rows);
  for (size_t r = 0; r < drawing.rows; ++r)
    for (size_t c = 0; c < drawing.columns; ++c)
      cells[r].push_back(drawing.At(r, c));
  return cells;
}

// The runs of a mask as (column, length) pairs, for comparing.
std::vector<std::vector<std::pair<size_t, size_t>>> RunsOf(const Mask& mask) {
  std::vector<std::vector<std::pair<size_t, size_t>>> rows;
  for (const auto& row : mask.rows) {
    rows.emplace_back();
    for (const Run& run : row)
      rows.back().emplace_back(run.column, run.length);
  }
  return rows;
}

TEST(Drawing, AtIsZeroOutsideTheGridAndFilledFromHalfCover) {
  const Drawing d = Grid({{499, 500}, {1000, 0}});
  EXPECT_EQ(d.At(1, 0), 1000);
  EXPECT_EQ(d.At(0, 2), 0);
  EXPECT_EQ(d.At(2, 0), 0);
  EXPECT_FALSE(d.Filled(0, 0));
  EXPECT_TRUE(d.Filled(0, 1));
  EXPECT_EQ(d.Cells(), 2u);
}

TEST(Drawing, Scaled) {
  struct Case {
    const char* what;
    Drawing from;
    size_t rows, columns;
    Drawing want;
  };
  const Case cases[] = {
      {"identity", Grid({{0, 250, 1000}, {999, 1, 500}}), 2, 3,
       Grid({{0, 250, 1000}, {999, 1, 500}})},
      {"a checker halved is half covered", Grid({{1000, 0}, {0, 1000}}), 1, 1,
       Grid({{500}})},
      {"doubled", Grid({{1000, 300}}), 2, 4,
       Grid({{1000, 1000, 300, 300}, {1000, 1000, 300, 300}})},
      // Each new cell overlaps 2/3 of one old cell and 1/3 of the next, so
      // a new corner holds 4/9 of an old corner and 1/9 of the middle.
      {"3 to 2", Grid({{1000, 0, 0}, {0, 1000, 0}, {0, 0, 0}}), 2, 2,
       Grid({{556, 111}, {111, 111}})},
      {"3 to 2 in a row", Grid({{1000, 500, 0}}), 1, 2, Grid({{833, 167}})},
      {"2 to 3", Grid({{1000, 0}}), 1, 3, Grid({{1000, 500, 0}})},
      // 499.5 and 0.5 go up: the first new cell counts as filled.
      {"halves round up", Grid({{999, 0, 1, 0}}), 1, 2, Grid({{500, 1}})},
      {"full stays full", Even(7, 5, kFullCover), 3, 11,
       Even(3, 11, kFullCover)},
      {"no columns is empty", Even(2, 2, kFullCover), 3, 0, Grid({})},
      {"an empty drawing scales blank", Grid({}), 2, 3, Even(2, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawing got = Scaled(c.from, c.rows, c.columns);
    EXPECT_EQ(got.name, "d");
    EXPECT_EQ(got.rows, c.want.rows);
    EXPECT_EQ(got.columns, c.want.columns);
    EXPECT_EQ(CellsOf(got), CellsOf(c.want));
  }
}

// The other side in the drawing's proportions, rounded to nearest with
// halves up, and never below one.
TEST(Drawing, ColumnsAndRowsForKeepTheProportions) {
  const struct {
    size_t rows, columns;  // the drawing's
    size_t at;             // the side given
    size_t columns_for, rows_for;
  } cases[] = {
      {3, 10, 2, 7, 1},  // 6.67 columns, 0.6 rows
      {10, 3, 2, 1, 7},  // 0.6 columns, 6.67 rows
      {2, 3, 1, 2, 1},   // 1.5 columns, rounded up; 0.67 rows
      {4, 2, 3, 2, 6},   // 1.5 and 6
      {5, 5, 7, 7, 7},   // square
      {1, 1000, 1, 1000, 1}, {1000, 1, 1, 1, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    const Drawing d = Even(c.rows, c.columns, 0);
    EXPECT_EQ(ColumnsFor(d, c.at), c.columns_for);
    EXPECT_EQ(RowsFor(d, c.at), c.rows_for);
  }
  EXPECT_EQ(ColumnsFor(Drawing{}, 5), 0u);
  EXPECT_EQ(RowsFor(Drawing{}, 5), 0u);
}

TEST(Drawing, TrimmedDropsOnlyTheMargins) {
  // Blank on all four sides, with a blank row and column inside.
  const Drawing d = Grid({{0, 0, 0, 0, 0},
                          {0, 5, 0, 0, 0},
                          {0, 0, 0, 0, 0},
                          {0, 0, 0, 9, 0},
                          {0, 0, 0, 0, 0}});
  const Drawing t = Trimmed(d);
  EXPECT_EQ(t.name, "d");
  EXPECT_EQ(CellsOf(t), (Cells{{5, 0, 0}, {0, 0, 0}, {0, 0, 9}}));
  EXPECT_EQ(t.columns, 3u);

  for (const Drawing& blank : {Even(3, 2, 0), Grid({})}) {
    const Drawing none = Trimmed(blank);
    EXPECT_EQ(none.rows, 0u);
    EXPECT_EQ(none.columns, 0u);
    EXPECT_TRUE(none.coverage.empty());
  }
}

// Margins on any one side, or none; an empty drawing has none.
TEST(Drawing, HasMarginsOnAnySide) {
  EXPECT_FALSE(HasMargins(Grid({{5, 0}, {0, 9}})));
  EXPECT_FALSE(HasMargins(Grid({})));
  for (const Drawing& d : {Grid({{0, 0}, {5, 9}}), Grid({{5, 9}, {0, 0}}),
                           Grid({{0, 5}, {0, 9}}), Grid({{5, 0}, {9, 0}})})
    EXPECT_TRUE(HasMargins(d));
}

TEST(Drawing, MaskRoundTrip) {
  Mask mask;
  Failure failure;
  ASSERT_TRUE(ParseMask("  ##  #\n\n#\n", "m.txt", &mask, &failure))
      << failure.message;
  const Drawing d = DrawingOf(mask);
  EXPECT_EQ(d.name, "m.txt");
  EXPECT_EQ(d.rows, 3u);
  EXPECT_EQ(d.columns, 7u);  // the widest row
  EXPECT_EQ(d.Cells(), mask.Cells());
  EXPECT_EQ(CellsOf(d).back(), (std::vector<uint16_t>{1000, 0, 0, 0, 0, 0, 0}));
  const Mask back = MaskOf(d);
  EXPECT_EQ(back.name, "m.txt");
  EXPECT_EQ(RunsOf(back), RunsOf(mask));

  // Cells under half cover are blank, and a blank last row stays.
  EXPECT_EQ(RunsOf(MaskOf(Grid({{500, 1000, 499}, {0, 499, 0}}))),
            (decltype(RunsOf(mask)){{{0, 2}}, {}}));
}

TEST(Drawing, CellsChangedAndOverlap) {
  Mask mask;
  Failure failure;
  ASSERT_TRUE(ParseMask("##\n #\n", "m.txt", &mask, &failure))
      << failure.message;
  // Filled: (0,0) and (1,1) as in the mask, (0,2) beyond its width; (0,1)
  // and (1,0) are under half.
  const Drawing d = Grid({{1000, 0, 600}, {499, 1000, 0}});
  EXPECT_EQ(CellsChanged(mask, d), 2u);
  EXPECT_DOUBLE_EQ(Overlap(mask, d), 50.0);

  EXPECT_EQ(CellsChanged(mask, DrawingOf(mask)), 0u);
  EXPECT_DOUBLE_EQ(Overlap(mask, DrawingOf(mask)), 100.0);
  EXPECT_EQ(CellsChanged(Mask{}, Drawing{}), 0u);
  EXPECT_DOUBLE_EQ(Overlap(Mask{}, Drawing{}), 100.0);

  // A printed picture's cells are its characters but spaces; a tab in it
  // makes no mask, so it fills none.
  EXPECT_DOUBLE_EQ(PrintedOverlap("x=\n a", d), 50.0);
  EXPECT_DOUBLE_EQ(PrintedOverlap("x\t\n a", d), 0.0);
}

// A printed text's overlap is its mask's: each character but a space a
// cell, whatever the rows and columns of the drawing, and a text that is
// no mask fills none.
TEST(Drawing, PrintedOverlapIsThatOfTheTextsMask) {
  // (0,1) is exactly half cover, (1,0) just under it.
  const Drawing d = Grid({{1000, 500, 0}, {499, 1000, 1000}});
  const std::string texts[] = {
      "x=\n a",       "xxxx\nx\nxxx\nxx", "  \n\n", "",
      "x\r\n aa",     "\xc3\xa9x\n a",    "\x7f x", "x\tx",
      "xxx\n\n\n\nx", "xx\n xx\n",
  };
  for (const std::string& text : texts) {
    Mask mask;
    Failure failure;
    if (!ParseMask(text, "printed", &mask, &failure))
      mask = Mask{};
    EXPECT_DOUBLE_EQ(PrintedOverlap(text, d), Overlap(mask, d)) << text;
  }
}

// Counted at or above a level, one value more than a 16-bit count holds
// among them.
TEST(Drawing, CountsTheValuesAtOrAboveALevel) {
  std::vector<uint16_t> values(70000, 500);
  values.push_back(499);
  values.push_back(1000);
  EXPECT_EQ(CountAtLeast(values, 500), 70001u);
  EXPECT_EQ(CountAtLeast(values, 501), 1u);
  EXPECT_EQ(CountAtLeast({}, 0), 0u);
}

}  // namespace
}  // namespace portrait
