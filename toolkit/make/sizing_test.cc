#include "make/sizing.h"

#include <gtest/gtest.h>

#include <string>

#include "make/forge.h"
#include "model/codes.h"
#include "model/file.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// The stream of the checked-in source's text.
Stream CheckedInStream() {
  const std::string text = CheckedInSource();
  std::string err;
  Base base;
  Failure why;
  EXPECT_TRUE(ReadSource(text, &base.source, &why)) << why.message;
  EXPECT_TRUE(ReadCaption(text, base.source, &base.caption, &err)) << err;
  Stream stream;
  EXPECT_TRUE(ForgeStream(base, 1301, {77, 438, 1042}, &stream, &err)) << err;
  return stream;
}

// An ellipse `rows` high and `columns` wide, in a margin of blank cells.
Drawing Ellipse(size_t rows, size_t columns) {
  std::string text(rows / 4, '\n');
  for (size_t r = 0; r < rows; ++r) {
    const double y = (r + 0.5) / rows * 2 - 1;
    std::string line(columns / 8, ' ');
    for (size_t c = 0; c < columns; ++c) {
      const double x = (c + 0.5) / columns * 2 - 1;
      line += x * x + y * y <= 1 ? '#' : ' ';
    }
    text += line + "\n";
  }
  Mask mask;
  Failure read;
  EXPECT_TRUE(ParseMask(text, "ellipse.txt", &mask, &read)) << read.message;
  return DrawingOf(mask);
}

// A drawing at any size gives a picture whose text ends on its last row,
// in the drawing's proportions, and the same picture at any size.
TEST(Sizing, FillsTheDrawingAtAnySize) {
  const Stream stream = CheckedInStream();
  const StreamFitter fitter(stream);
  Mask first;
  for (size_t scale : {1, 2, 4}) {
    // 36 x 100 wants about 27 rows; 18 x 50, 36 x 100 and 72 x 200 are
    // given.
    const Drawing drawing = Ellipse(18 * scale, 50 * scale);
    Mask mask;
    std::string err;
    ASSERT_TRUE(SizeToFill(fitter, drawing, &mask, &err)) << err;
    Fit fit;
    ASSERT_TRUE(fitter.Fit(mask, &fit, &err)) << err;
    EXPECT_EQ(fit.rows_used, mask.rows.size()) << scale;
    const double ratio = static_cast<double>(mask.Width()) / mask.rows.size();
    EXPECT_NEAR(ratio, 100.0 / 36, 0.35) << scale;
    if (scale == 1)
      first = mask;
    else  // the same within a row: finer drawings average a little apart
      EXPECT_NEAR(static_cast<double>(mask.rows.size()),
                  static_cast<double>(first.rows.size()), 1.0)
          << scale;
    // A mask the text already fills is kept as it is.
    Mask again;
    ASSERT_TRUE(SizeToFill(fitter, DrawingOf(mask), &again, &err)) << err;
    EXPECT_EQ(again.rows, mask.rows) << scale;
  }
}

// Fine stripes, three columns in five, fill whole cells once scaled down:
// the drawing's cells ask for more rows than the text needs, and the
// picture still comes out at the size the text fills.
TEST(Sizing, FindsTheSizeWhereTheCellsMislead) {
  const Stream stream = CheckedInStream();
  const StreamFitter fitter(stream);
  std::string row;
  for (size_t c = 0; c < 1000; ++c)
    row += c % 5 < 3 ? '#' : ' ';
  std::string text;
  for (size_t r = 0; r < 300; ++r)
    text += row + "\n";
  Mask striped;
  std::string err;
  Failure read;
  ASSERT_TRUE(ParseMask(text, "striped.txt", &striped, &read)) << read.message;
  Mask mask;
  ASSERT_TRUE(SizeToFill(fitter, DrawingOf(striped), &mask, &err)) << err;
  Fit fit;
  ASSERT_TRUE(fitter.Fit(mask, &fit, &err)) << err;
  EXPECT_EQ(fit.rows_used, mask.rows.size());
  const double ratio = static_cast<double>(mask.Width()) / mask.rows.size();
  EXPECT_NEAR(ratio, 1000.0 / 300, 0.4);
}

// What a picture prints when the text fills its cells: each row up to its
// last cell, blanks before it and between runs counted, and a newline
// between rows but not after the last.
TEST(Sizing, PrintedExtentCountsRowsToTheirLastCell) {
  struct Case {
    const char* mask;
    size_t rows;
    size_t printed;
  };
  const Case cases[] = {
      {"  ##\n#\n  # ##\n", SIZE_MAX, 4 + 1 + 6 + 2},
      {"  ##\n#\n  # ##\n", 2, 4 + 1 + 1},
      {"  ##\n#\n  # ##\n", 0, 0},
      {"##\n\n#\n", SIZE_MAX, 2 + 0 + 1 + 2},
      {"#\n", SIZE_MAX, 1},
  };
  for (const Case& c : cases) {
    Mask mask;
    Failure read;
    ASSERT_TRUE(ParseMask(c.mask, "m.txt", &mask, &read)) << read.message;
    EXPECT_EQ(PrintedExtent(mask, c.rows), c.printed) << c.mask << c.rows;
  }
}

TEST(Sizing, ADrawingWithoutCellsIsRefused) {
  const Stream stream = CheckedInStream();
  Mask mask;
  std::string err;
  Drawing blank;
  blank.name = "blank.txt";
  blank.rows = 3;
  blank.columns = 4;
  blank.coverage.assign(12, 0);
  EXPECT_FALSE(SizeToFill(StreamFitter(stream), blank, &mask, &err));
  EXPECT_EQ(err, "blank.txt: the drawing has no filled cells");
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// Under a rule other than the plain one the cells are not the coverage's:
// a dithered shape fills in proportion to a coverage under half, an outline
// grows with the scale, not its square. Both are sized to the text all the
// same, as far as the buffer prints: an outline one or three cells thick
// holds the text only at a size whose rows print far more than that, and
// is refused at once.
TEST(Sizing, SizesShapesUnderTheirCellRule) {
  const Stream stream = CheckedInStream();
  const StreamFitter fitter(stream);
  struct Case {
    const char* what;
    CellRule rule;
    uint16_t cover;
    bool sized;  // else refused: no size that prints holds the text
  };
  const Case cases[] = {
      {"dithered at 0.42", {.dither = true}, 420, true},
      {"an outline one cell thick",
       {.outline = 1, .thread = true},
       1000,
       false},
      {"an outline three cells thick",
       {.outline = 3, .thread = true},
       1000,
       false},
      {"an outline ten cells thick",
       {.outline = 10, .thread = true},
       1000,
       true},
  };
  for (const Case& c : cases) {
    Drawing drawing = Ellipse(72, 200);
    for (uint16_t& cell : drawing.coverage)
      cell = cell ? c.cover : 0;
    drawing.rule = c.rule;
    Mask mask;
    std::string err;
    if (!c.sized) {
      EXPECT_FALSE(SizeToFill(fitter, drawing, &mask, &err)) << c.what;
      EXPECT_EQ(err,
                "ellipse.txt: the picture would print more than 9998 "
                "characters at every size of the drawing that holds the text")
          << c.what;
      continue;
    }
    ASSERT_TRUE(SizeToFill(fitter, drawing, &mask, &err))
        << c.what << ": " << err;
    Fit fit;
    ASSERT_TRUE(fitter.Fit(mask, &fit, &err)) << c.what << ": " << err;
    EXPECT_EQ(fit.rows_used, mask.rows.size()) << c.what;
    EXPECT_LE(PrintedExtent(mask), kOutputLimit) << c.what;
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// The size sizing picks, pinned: rows and the mask's width for ellipses of
// 18 x 50 and 36 x 100 cells.
TEST(Sizing, PicksTheSizeItPicks) {
  const Stream stream = CheckedInStream();
  const StreamFitter fitter(stream);
  const struct {
    size_t rows, columns;  // the ellipse's
    size_t picked_rows, picked_width;
  } cases[] = {
      {18, 50, 30, 81},
      {36, 100, 30, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    Mask mask;
    std::string err;
    ASSERT_TRUE(SizeToFill(fitter, Ellipse(c.rows, c.columns), &mask, &err))
        << err;
    EXPECT_EQ(mask.rows.size(), c.picked_rows);
    EXPECT_EQ(mask.Width(), c.picked_width);
  }
}

}  // namespace
}  // namespace portrait
