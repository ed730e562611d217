#include "drawing/shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace portrait {
namespace {

// An image drawn in characters: '#' dark, '.' light, 'o' mid-grey, 'l' a
// lighter grey, 'w' white, 'r' pure red, 'g' pure green, 'b' pure blue, ' '
// transparent (over garbage
// colour, which must not be read). With any ' ' the image is RGBA; else
// `channels` says how it is stored (colours need 3 or 4).
Image Art(const std::vector<std::string>& rows, size_t channels = 3) {
  Image image;
  image.name = "art.png";
  image.width = rows[0].size();
  image.height = rows.size();
  for (const std::string& row : rows)
    if (row.find(' ') != std::string::npos)
      channels = 4;
  image.channels = channels;
  uint8_t garbage = 7;
  for (const std::string& row : rows)
    for (char c : row) {
      const uint8_t v = c == '#'   ? 20
                        : c == 'o' ? 128
                        : c == 'l' ? 190
                        : c == 'w' ? 255
                                   : 230;
      garbage = static_cast<uint8_t>(garbage * 73 + 41);
      const uint8_t grey = c == ' ' ? garbage : v;
      if (channels <= 2) {
        image.pixels.push_back(grey);
      } else if (c == 'r' || c == 'g' || c == 'b') {
        image.pixels.insert(image.pixels.end(),
                            {uint8_t{c == 'r' ? uint8_t{255} : uint8_t{0}},
                             uint8_t{c == 'g' ? uint8_t{255} : uint8_t{0}},
                             uint8_t{c == 'b' ? uint8_t{255} : uint8_t{0}}});
      } else {
        image.pixels.insert(image.pixels.end(), {grey, grey, grey});
      }
      if (channels == 2 || channels == 4)
        image.pixels.push_back(c == ' ' ? 0 : 255);
    }
  return image;
}

// The filled cells of the drawing once its rule is applied.
std::vector<std::string> Cells(const Drawing& drawing) {
  const Mask mask = MaskOf(drawing);
  std::vector<std::string> rows(mask.rows.size(),
                                std::string(drawing.columns, '.'));
  for (size_t r = 0; r < mask.rows.size(); ++r)
    for (const Run& run : mask.rows[r])
      rows[r].replace(run.column, run.length, run.length, '#');
  return rows;
}

// What DrawingOfImage made of an image, at most 100 cells a side.
struct Read {
  bool ok = false;
  Drawing drawing;
  ShapeFound found;
  Failure failure;
};

Read ReadShape(const Image& image, const ShapeOptions& options) {
  Read read;
  read.ok = DrawingOfImage(image, options, 100, &read.drawing, &read.found,
                           &read.failure);
  return read;
}

// The filled cells of each row of a drawing, counted from `from` on.
size_t FilledFrom(const Drawing& drawing, size_t from) {
  size_t filled = 0;
  for (const std::string& row : Cells(drawing))
    for (size_t c = from; c < row.size(); ++c)
      filled += row[c] == '#';
  return filled;
}

TEST(Shape, FromImageToCells) {
  struct Case {
    const char* what;
    Image image;
    ShapeOptions options;
    std::vector<std::string> want;
    bool from_alpha, dark_shape;
  };
  const ShapeOptions square{.font_ratio = 1.0};
  const Case cases[] = {
      {"alpha is the shape, whatever colour is under it",
       Art({"      ", " #..# ", " .... ", "      "}),
       square,
       {"####", "####"},
       true,
       false},
      {"inverted, the transparent part is the shape",
       Art({"      ", " #..# ", " .... ", "      "}),
       {.invert = true, .font_ratio = 1.0},
       {"######", "#....#", "#....#", "######"},
       true,
       false},
      {"a dark shape on a light ground, margins trimmed",
       Art({"......", ".##...", ".###..", "......"}),
       square,
       {"##.", "###"},
       false,
       true},
      {"a light shape on a dark ground, in grey",
       Art({"######", "##..##", "##..##", "######"}, 1),
       square,
       {"##", "##"},
       false,
       false},
      {"inverted, the ground is the shape and the hole in it stays",
       Art({".......", ".##....", ".##....", "......."}),
       {.invert = true, .font_ratio = 1.0},
       {"#######", "#..####", "#..####", "#######"},
       false,
       false},
      {"red is darker than green in linear light (0.21 against 0.72)",
       Art({"ggggg", "grrrg", "ggggg"}),
       square,
       {"###"},
       false,
       true},
      // Blue is level 18 in linear light (0.07), red 54 and green 186: at
      // a level of 30 only blue is dark.
      {"blue is the darkest colour: a blue square on white at level 30",
       Art({"wwwww", "wbbbw", "wbbbw", "wwwww"}),
       {.threshold = ThresholdKind::kLevel, .level = 30, .font_ratio = 1.0},
       {"###", "###"},
       false,
       true},
      {"and red is not",
       Art({"rrrrr", "rbbbr", "rbbbr", "rrrrr"}),
       {.threshold = ThresholdKind::kLevel, .level = 30, .font_ratio = 1.0},
       {"###", "###"},
       false,
       true},
      // Every pixel is the border's, half of it dark: not most of it, so
      // the ground is light and the shape dark.
      {"a border exactly half dark is a light ground",
       Art({"####", "...."}),
       square,
       {"####"},
       false,
       true},
      {"an opaque alpha channel is read as brightness",
       Art({".....", ".###.", "....."}, 4),
       square,
       {"###"},
       false,
       true},
      {"specks under three cells go and one-cell holes are filled",
       Art({"#.......", "........", "...###..", "...#.#..", "...###..",
            "........"}),
       square,
       {"###", "###", "###"},
       false,
       true},
      {"a cell is twice as high as wide: rows halve",
       Art({"........", "........", ".######.", ".######.", ".######.",
            ".######.", "........", "........"}),
       {},
       {"######", "######"},
       false,
       true},
      {"a cell is filled from half its area",
       Art({"......", "......", "####..", "###...", "......", "......"}),
       {},
       {"####"},
       false,
       true},
      {"or from the share given",
       Art({"......", "......", "####..", "###...", "......", "......"}),
       {.coverage = 0.75},
       {"###"},
       false,
       true},
  };
  for (const Case& c : cases) {
    const Read read = ReadShape(c.image, c.options);
    ASSERT_TRUE(read.ok) << c.what << ": " << read.failure.message;
    EXPECT_EQ(Cells(read.drawing), c.want) << c.what;
    EXPECT_EQ(read.found.from_alpha, c.from_alpha) << c.what;
    EXPECT_EQ(read.found.dark_shape, c.dark_shape) << c.what;
  }
}

TEST(Shape, HalfAlphaIsOpaque) {
  // Alpha 128 of 255 is past half: opaque; 127 is not.
  Image image{
      .name = "half.png", .width = 6, .height = 1, .channels = 4, .pixels = {}};
  for (uint8_t alpha : {0, 128, 128, 128, 127, 0})
    image.pixels.insert(image.pixels.end(), {9, 9, 9, alpha});
  const Read read = ReadShape(image, {.font_ratio = 1.0});
  ASSERT_TRUE(read.ok) << read.failure.message;
  EXPECT_EQ(Cells(read.drawing), (std::vector<std::string>{"###"}));
}

TEST(Shape, NeitherSideOfTheDrawingPassesItsBound) {
  // 40 x 400 pixels in cells ten times as wide as high would be 4000 rows.
  std::vector<std::string> rows(400, "." + std::string(38, '#') + ".");
  rows.front() = rows.back() = std::string(40, '.');
  const Read read = ReadShape(Art(rows), {.font_ratio = 10.0});
  ASSERT_TRUE(read.ok) << read.failure.message;
  EXPECT_LE(read.drawing.rows, 100u);
  EXPECT_GE(read.drawing.rows, 95u);
  EXPECT_EQ(read.drawing.columns, 1u);
}

TEST(Shape, ThresholdsPartTheTwoClasses) {
  // Two classes of sRGB 50 and 200 (levels 8 and 148 in linear light):
  // Otsu's level parts them midway, where a little noise in either class
  // still falls on its side; a level given or the mean can put the line
  // elsewhere.
  Image image = Art({"........", "..##....", "..##....", "........"});
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = image.pixels[i] == 20 ? 50 : 200;
  const int dark = LinearLight(50) * 255 / 65535;
  const int light = (LinearLight(200) * 255 + 32767) / 65535;
  const Read otsu = ReadShape(image, {.font_ratio = 1.0});
  ASSERT_TRUE(otsu.ok);
  EXPECT_EQ(otsu.found.level, (dark + light - 1) / 2);
  EXPECT_EQ(Cells(otsu.drawing), (std::vector<std::string>{"##", "##"}));
  // The mean of 4 dark and 28 light pixels falls between them too.
  const Read mean =
      ReadShape(image, {.threshold = ThresholdKind::kMean, .font_ratio = 1.0});
  ASSERT_TRUE(mean.ok);
  EXPECT_EQ(mean.found.level, (4 * dark + 28 * light) / 32);
  // A pixel at the level given is dark: at the dark class's own level the
  // square is still the shape.
  const Read at = ReadShape(
      image,
      {.threshold = ThresholdKind::kLevel, .level = dark, .font_ratio = 1.0});
  ASSERT_TRUE(at.ok) << at.failure.message;
  EXPECT_EQ(Cells(at.drawing), (std::vector<std::string>{"##", "##"}));
  // A level above both takes every pixel as dark: the ground is dark, and no
  // pixel is of the light shape.
  const Read above =
      ReadShape(image, {.threshold = ThresholdKind::kLevel, .level = 250});
  EXPECT_FALSE(above.ok);
  EXPECT_NE(above.failure.message.find("art.png: the shape fills no cell"),
            std::string::npos)
      << above.failure.message;
  // The image was read: nothing to draw is a broken rule, not bad input.
  EXPECT_EQ(above.failure.kind, FailureKind::kRule);
}

// The pixels' grid becomes the nearest grid of cells: a side of 1.5 cells
// is 2, of 2.49 is 2, never under 1.
TEST(Shape, CellsOfPixelsRoundsEachSide) {
  const struct {
    size_t rows, columns;
    double font_ratio;
    size_t cell_rows, cell_columns;
  } cases[] = {
      {3, 4, 0.5, 2, 4},        // 1.5 rows
      {7, 5, 0.5, 4, 5},        // 3.5
      {249, 3, 0.01, 2, 3},     // 2.49
      {1, 1, 0.1, 1, 1},        // 0.1, at least one
      {10, 1000, 1.0, 2, 200},  // at most 200 cells a side
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Drawing pixels;
    pixels.rows = c.rows;
    pixels.columns = c.columns;
    pixels.coverage.assign(c.rows * c.columns, kFullCover);
    const Drawing cells = CellsOfPixels(pixels, c.font_ratio, 200);
    EXPECT_EQ(cells.rows, c.cell_rows);
    EXPECT_EQ(cells.columns, c.cell_columns);
  }
}

TEST(Shape, AnOutlineOrShadesInsteadOfTheWholeShape) {
  const Image block = Art(
      {"........", ".######.", ".######.", ".######.", ".######.", "........"});
  const Read outline = ReadShape(block, {.font_ratio = 1.0, .outline = 1});
  ASSERT_TRUE(outline.ok);
  EXPECT_EQ(Cells(outline.drawing),
            (std::vector<std::string>{"######", "#....#", "#....#", "######"}));
  const ShapeOptions dithered = {.threshold = ThresholdKind::kLevel,
                                 .level = 150,
                                 .font_ratio = 1.0,
                                 .dither = true};
  // Mid-grey inside a dark shape is shaded with gaps; the dark part is full.
  const Image shaded = Art({"..........", ".####oooo.", ".####oooo.",
                            ".####oooo.", ".####oooo.", ".........."});
  const Read grey = ReadShape(shaded, dithered);
  ASSERT_TRUE(grey.ok);
  for (const std::string& row : Cells(grey.drawing))
    EXPECT_EQ(row.substr(0, 4), "####");
  const size_t grey_filled = FilledFrom(grey.drawing, 4);
  // sRGB 128 is 0.22 in linear light: 78% of its cells are filled.
  EXPECT_GT(grey_filled, 9u);
  EXPECT_LT(grey_filled, 16u);
  // sRGB 190 is about half: every other cell, each gap a one-cell hole that
  // tidying would have filled.
  const Image half = Art(
      {"..........", ".llllllll.", ".llllllll.", ".llllllll.", ".llllllll.",
       ".llllllll.", ".llllllll.", ".llllllll.", ".llllllll.", ".........."});
  const Read halves = ReadShape(half, dithered);
  ASSERT_TRUE(halves.ok);
  const size_t half_filled = FilledFrom(halves.drawing, 0);
  EXPECT_GE(half_filled, 24u);
  EXPECT_LE(half_filled, 40u);
}

TEST(Shape, DescribesWhatItFound) {
  EXPECT_EQ(
      Describe({.from_alpha = false, .level = 87, .dark_shape = true}, {}),
      "a dark shape on a light ground, threshold 87 of 255 in linear "
      "light (otsu)");
  EXPECT_EQ(Describe({.from_alpha = true}, {.invert = true}),
            "the transparent part (alpha under 0.5), inverted");
}

}  // namespace
}  // namespace portrait
