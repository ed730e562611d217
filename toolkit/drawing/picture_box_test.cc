#include "drawing/picture_box.h"

#include <gtest/gtest.h>

#include <string>

#include "drawing/summed_area.h"

namespace portrait {
namespace {

// A disc of coverage on a drawing with empty margins: at small sizes its
// top and bottom rows fall under half cover and are cut.
Drawing Disc() {
  Drawing d;
  d.rows = 60;
  d.columns = 100;
  d.coverage.resize(d.rows * d.columns);
  for (size_t r = 0; r < d.rows; ++r)
    for (size_t c = 0; c < d.columns; ++c) {
      const double x = (c - 50.0) / 40.0, y = (r - 30.0) / 25.0;
      d.coverage[r * d.columns + c] = x * x + y * y <= 1 ? kFullCover : 0;
    }
  return d;
}

TEST(PictureBox, ThePrintedBoxLeavesTheContinuingBackslashOut) {
  const PrintedBox box = BoxOfPrinted("#include<stdio.h>\n  abc\\\nabcdef\\\n");
  EXPECT_EQ(box.rows, 3u);
  EXPECT_EQ(box.columns, 17u);
  EXPECT_EQ(BoxOfPrinted("ab\\\nabcd\\\n").columns, 4u);
}

// The drawing under a picture is the one the cells were made from: for a
// size whose blank rows were cut, cell for cell the forge's cells.
TEST(PictureBox, FindsTheSizeTheCellsWereMadeAt) {
  const Drawing disc = Disc();
  const SummedArea table(Trimmed(disc));
  for (const size_t rows : {7u, 12u, 23u}) {
    const size_t columns = ColumnsFor(Trimmed(disc), rows);
    Mask cells = table.MaskAt(rows, columns);
    CutBlankRows(&cells);
    const Drawing under =
        DrawingUnder(disc, PrintedBox{cells.rows.size(), cells.Width()});
    ASSERT_EQ(under.rows, cells.rows.size()) << rows;
    size_t differ = 0;
    for (size_t r = 0; r < under.rows; ++r)
      for (size_t c = 0; c < under.columns; ++c) {
        bool in = false;
        for (const portrait::Run& run : cells.rows[r])
          in |= c >= run.column && c < run.column + run.length;
        differ += in != under.Filled(r, c);
      }
    EXPECT_EQ(differ, 0u) << rows;
  }
}

// At the size targets give, a drawing already of those rows is taken cell
// for cell, margins kept and blank columns added on the right; any other
// is trimmed and scaled to the size, whatever its margins.
TEST(PictureBox, LaysADrawingAtTheSizeTargetsGive) {
  Mask mask;
  Failure failure;
  ASSERT_TRUE(ParseMask("   \n ##\n", "m.txt", &mask, &failure))
      << failure.message;
  const Drawing drawn = DrawingOf(mask);  // 2 rows, 3 columns, a margin
  const struct {
    const char* what;
    size_t rows, columns;
    std::string cells;  // row after row, # filled
  } cases[] = {
      {"at its size", 2, 3,
       "   "
       " ##"},
      {"at its rows, wider", 2, 5,
       "     "
       " ##  "},
      {"at its rows, narrower: scaled", 2, 2, "####"},
      {"at other rows: trimmed, scaled", 1, 2, "##"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawing laid = DrawingAtSize(drawn, c.rows, c.columns);
    ASSERT_EQ(laid.rows, c.rows);
    ASSERT_EQ(laid.columns, c.columns);
    EXPECT_EQ(laid.name, "m.txt");
    std::string cells;
    for (size_t r = 0; r < laid.rows; ++r)
      for (size_t col = 0; col < laid.columns; ++col)
        cells += laid.Filled(r, col) ? '#' : ' ';
    EXPECT_EQ(cells, c.cells);
  }
}

}  // namespace
}  // namespace portrait
