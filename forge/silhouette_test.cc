#include "silhouette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace portrait {
namespace {

// An image drawn in characters: '#' dark, '.' light, 'o' mid-grey, 'l' a
// lighter grey, 'r' pure red, 'g' pure green, ' ' transparent (over garbage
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
      const uint8_t v = c == '#' ? 20 : c == 'o' ? 128 : c == 'l' ? 190 : 230;
      garbage = static_cast<uint8_t>(garbage * 73 + 41);
      const uint8_t grey = c == ' ' ? garbage : v;
      if (channels <= 2) {
        image.pixels.push_back(grey);
      } else if (c == 'r' || c == 'g') {
        image.pixels.insert(
            image.pixels.end(),
            {uint8_t{c == 'r' ? uint8_t{255} : uint8_t{0}},
             uint8_t{c == 'g' ? uint8_t{255} : uint8_t{0}}, uint8_t{0}});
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

TEST(Silhouette, FromImageToCells) {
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
    Drawing drawing;
    ShapeFound found;
    std::string err;
    ASSERT_TRUE(DrawingOfImage(c.image, c.options, 100, &drawing, &found, &err))
        << c.what << ": " << err;
    EXPECT_EQ(Cells(drawing), c.want) << c.what;
    EXPECT_EQ(found.from_alpha, c.from_alpha) << c.what;
    EXPECT_EQ(found.dark_shape, c.dark_shape) << c.what;
  }
}

TEST(Silhouette, HalfAlphaIsOpaque) {
  // Alpha 128 of 255 is past half: opaque; 127 is not.
  Image image{
      .name = "half.png", .width = 6, .height = 1, .channels = 4, .pixels = {}};
  for (uint8_t alpha : {0, 128, 128, 128, 127, 0})
    image.pixels.insert(image.pixels.end(), {9, 9, 9, alpha});
  Drawing drawing;
  ShapeFound found;
  std::string err;
  ASSERT_TRUE(
      DrawingOfImage(image, {.font_ratio = 1.0}, 100, &drawing, &found, &err))
      << err;
  EXPECT_EQ(Cells(drawing), (std::vector<std::string>{"###"}));
}

TEST(Silhouette, NeitherSideOfTheDrawingPassesItsBound) {
  // 40 x 400 pixels in cells ten times as wide as high would be 4000 rows.
  std::vector<std::string> rows(400, "." + std::string(38, '#') + ".");
  rows.front() = rows.back() = std::string(40, '.');
  Drawing drawing;
  ShapeFound found;
  std::string err;
  ASSERT_TRUE(DrawingOfImage(Art(rows), {.font_ratio = 10.0}, 100, &drawing,
                             &found, &err))
      << err;
  EXPECT_LE(drawing.rows, 100u);
  EXPECT_GE(drawing.rows, 95u);
  EXPECT_EQ(drawing.columns, 1u);
}

TEST(Silhouette, ThresholdsPartTheTwoClasses) {
  // Two classes of sRGB 50 and 200 (levels 8 and 148 in linear light):
  // Otsu's level parts them midway, where a little noise in either class
  // still falls on its side; a level given or the mean can put the line
  // elsewhere.
  Image image = Art({"........", "..##....", "..##....", "........"});
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = image.pixels[i] == 20 ? 50 : 200;
  const int dark = LinearLight(50) * 255 / 65535;
  const int light = (LinearLight(200) * 255 + 32767) / 65535;
  Drawing drawing;
  ShapeFound found;
  std::string err;
  ASSERT_TRUE(
      DrawingOfImage(image, {.font_ratio = 1.0}, 100, &drawing, &found, &err));
  EXPECT_EQ(found.level, (dark + light - 1) / 2);
  EXPECT_EQ(Cells(drawing), (std::vector<std::string>{"##", "##"}));
  // The mean of 4 dark and 28 light pixels falls between them too.
  ASSERT_TRUE(DrawingOfImage(
      image, {.threshold = ThresholdKind::kMean, .font_ratio = 1.0}, 100,
      &drawing, &found, &err));
  EXPECT_EQ(found.level, (4 * dark + 28 * light) / 32);
  // A level above both takes every pixel as dark: the ground is dark, and no
  // pixel is of the light shape.
  EXPECT_FALSE(
      DrawingOfImage(image, {.threshold = ThresholdKind::kLevel, .level = 250},
                     100, &drawing, &found, &err));
  EXPECT_NE(err.find("art.png: the shape fills no cell"), std::string::npos)
      << err;
}

TEST(Silhouette, AnOutlineOrShadesInsteadOfTheWholeShape) {
  const Image block = Art(
      {"........", ".######.", ".######.", ".######.", ".######.", "........"});
  Drawing drawing;
  ShapeFound found;
  std::string err;
  ASSERT_TRUE(DrawingOfImage(block, {.font_ratio = 1.0, .outline = 1}, 100,
                             &drawing, &found, &err));
  EXPECT_EQ(Cells(drawing),
            (std::vector<std::string>{"######", "#....#", "#....#", "######"}));
  // Mid-grey inside a dark shape is shaded with gaps; the dark part is full.
  const Image shaded = Art({"..........", ".####oooo.", ".####oooo.",
                            ".####oooo.", ".####oooo.", ".........."});
  ASSERT_TRUE(DrawingOfImage(shaded,
                             {.threshold = ThresholdKind::kLevel,
                              .level = 150,
                              .font_ratio = 1.0,
                              .dither = true},
                             100, &drawing, &found, &err));
  const std::vector<std::string> cells = Cells(drawing);
  size_t grey_filled = 0;
  for (const std::string& row : cells) {
    EXPECT_EQ(row.substr(0, 4), "####");
    for (char c : row.substr(4))
      grey_filled += c == '#';
  }
  // sRGB 128 is 0.22 in linear light: 78% of its cells are filled.
  EXPECT_GT(grey_filled, 9u);
  EXPECT_LT(grey_filled, 16u);
  // sRGB 190 is about half: every other cell, each gap a one-cell hole that
  // tidying would have filled.
  const Image half = Art(
      {"..........", ".llllllll.", ".llllllll.", ".llllllll.", ".llllllll.",
       ".llllllll.", ".llllllll.", ".llllllll.", ".llllllll.", ".........."});
  ASSERT_TRUE(DrawingOfImage(half,
                             {.threshold = ThresholdKind::kLevel,
                              .level = 150,
                              .font_ratio = 1.0,
                              .dither = true},
                             100, &drawing, &found, &err));
  size_t half_filled = 0;
  for (const std::string& row : Cells(drawing))
    for (char c : row)
      half_filled += c == '#';
  EXPECT_GE(half_filled, 24u);
  EXPECT_LE(half_filled, 40u);
}

TEST(Silhouette, DescribesWhatItFound) {
  EXPECT_EQ(
      Describe({.from_alpha = false, .level = 87, .dark_shape = true}, {}),
      "a dark shape on a light ground, threshold 87 of 255 in linear "
      "light (otsu)");
  EXPECT_EQ(Describe({.from_alpha = true}, {.invert = true}),
            "the transparent part (alpha under 0.5), inverted");
}

}  // namespace
}  // namespace portrait
