#include "images/preview.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "drawing/tone_figure.h"
#include "images/font.h"

namespace portrait {
namespace {

// The colour of pixel (x, y).
PreviewColour ColourAt(const Image& image, size_t x, size_t y) {
  const uint8_t* pixel = image.At(x, y);
  return PreviewColour{pixel[0], pixel[1], pixel[2]};
}

// How far `pixel` lies on the way from `ground` to `ink`, from 0 (the
// ground) to 1 (the ink), or -1 when it lies off that way: its channels
// disagree, as those of another colour would.
double Along(PreviewColour pixel, PreviewColour ground, PreviewColour ink) {
  const int p[] = {pixel.red, pixel.green, pixel.blue};
  const int g[] = {ground.red, ground.green, ground.blue};
  const int i[] = {ink.red, ink.green, ink.blue};
  double low = 2, high = -1;
  for (int k = 0; k < 3; ++k) {
    if (i[k] == g[k]) {
      if (p[k] != g[k])
        return -1;
      continue;
    }
    const double t = double(p[k] - g[k]) / (i[k] - g[k]);
    low = std::min(low, t);
    high = std::max(high, t);
  }
  return high - low < 0.05 ? low : -1;
}

// The bytes of the cell whose top left pixel is (x, y).
std::string CellBytes(const Image& image, size_t x, size_t y,
                      const PreviewGeometry& g) {
  std::string bytes;
  for (size_t dy = 0; dy < g.cell_height; ++dy)
    bytes.append(reinterpret_cast<const char*>(image.At(x, y + dy)),
                 g.cell_width * 3);
  return bytes;
}

// The lines of `text` without their newlines.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A cell a character is set in: it must show that character's ink and its
// ground, whatever else it shows.
struct InkCell {
  size_t x = 0, y = 0;  // top left pixel
  char c = ' ';
  PreviewColour ink, ground;
};

// What a preview's pixels should be: outside the cells of characters,
// exactly `ground`; in them, what `cells` say.
struct Expected {
  std::vector<PreviewColour> ground;
  std::vector<bool> inked;
  std::vector<InkCell> cells;
};

// Sets a cell of `c` in `ink` on `ground` at pixel (x, y) in `e`.
void SetCell(size_t x, size_t y, char c, PreviewColour ink,
             PreviewColour ground, size_t width, const PreviewGeometry& g,
             Expected* e) {
  if (c != ' ')
    e->cells.push_back(InkCell{x, y, c, ink, ground});
  for (size_t dy = 0; dy < g.cell_height; ++dy)
    for (size_t dx = 0; dx < g.cell_width; ++dx) {
      e->ground[(y + dy) * width + x + dx] = ground;
      e->inked[(y + dy) * width + x + dx] = c != ' ';
    }
}

// What `pictures` ask of an image laid out as `g` says.
Expected Expect(const std::vector<PreviewPicture>& pictures, const Image& image,
                const PreviewGeometry& g) {
  Expected e{
      std::vector<PreviewColour>(image.width * image.height, kPreviewGround),
      std::vector<bool>(image.width * image.height, false),
      {}};
  const size_t w = g.cell_width, h = g.cell_height;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const PreviewPicture& p = pictures[i];
    for (size_t c = 0; c < p.title.size(); ++c)
      SetCell(g.left[i] + c * w, g.top[i] - kPreviewTitleLines * h, p.title[c],
              kPreviewTitleInk, kPreviewGround, image.width, g, &e);
    const std::vector<std::string> lines = LinesOf(p.text);
    for (size_t r = 0; r < g.rows[i]; ++r)
      for (size_t c = 0; c < g.columns[i]; ++c) {
        const bool set = r < lines.size() && c < lines[r].size();
        SetCell(g.left[i] + c * w, g.top[i] + r * h, set ? lines[r][c] : ' ',
                kPreviewInk,
                p.drawing.Filled(r, c) ? kPreviewTint : kPreviewGround,
                image.width, g, &e);
      }
  }
  return e;
}

// Checks every pixel of a rendered preview against what its pictures ask
// for: a character's cell shows its ground and its ink, on some pixel at
// least a third of the way from the one to the other, and the same
// character on the same ground looks the same everywhere; every other
// pixel (spaces, rows' ends, margins, gaps, the line under a title) is
// exactly the ground, or the tint in a filled cell of a drawing.
void ExpectCells(const std::vector<PreviewPicture>& pictures,
                 const Image& image, const PreviewGeometry& g) {
  const Expected e = Expect(pictures, image, g);
  size_t wrong = 0;
  for (size_t y = 0; y < image.height; ++y)
    for (size_t x = 0; x < image.width; ++x) {
      const size_t at = y * image.width + x;
      if (!e.inked[at] && ColourAt(image, x, y) != e.ground[at] && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << ", " << y << " is not its ground";
    }
  EXPECT_EQ(wrong, 0u);
  std::map<std::pair<char, bool>, std::string> looks;
  for (const InkCell& cell : e.cells) {
    bool ink = false, ground = false;
    for (size_t y = 0; y < g.cell_height; ++y)
      for (size_t x = 0; x < g.cell_width; ++x) {
        const PreviewColour pixel = ColourAt(image, cell.x + x, cell.y + y);
        ink = ink || Along(pixel, cell.ground, cell.ink) >= 1.0 / 3;
        ground = ground || pixel == cell.ground;
      }
    EXPECT_TRUE(ink) << "'" << cell.c << "' at " << cell.x << ", " << cell.y;
    EXPECT_TRUE(ground) << "'" << cell.c << "' at " << cell.x << ", " << cell.y;
    const std::string bytes = CellBytes(image, cell.x, cell.y, g);
    const auto [first, fresh] = looks.emplace(
        std::make_pair(cell.c, cell.ground == kPreviewTint), bytes);
    EXPECT_TRUE(fresh || first->second == bytes) << "'" << cell.c << "'";
  }
}

// Renders `pictures` in `style`, failing the test on an error.
void Render(const std::vector<PreviewPicture>& pictures, Image* image,
            PreviewGeometry* geometry, const PreviewStyle& style = {}) {
  std::string err;
  ASSERT_TRUE(RenderPreview(pictures, style, image, geometry, &err)) << err;
}

// A style set in `font` at `pixels`.
PreviewStyle Font(const std::string& font, size_t pixels = 12) {
  PreviewStyle style;
  style.font = font;
  style.pixel_size = pixels;
  return style;
}

TEST(PreviewLayout, SizesTheImageAndInksExactlyTheCharactersCells) {
  // Rows of differing widths with spaces inside and at their ends, an empty
  // row, a last row without its newline, a title wider than its text; '_'
  // and descenders over a space, and wide letters beside one, show ink that
  // leaves its cell.
  const std::vector<PreviewPicture> pictures = {
      {"C", "int a_b;\n  W x\njpg  q \n", {}},
      {"C++98", "{@\n\nym\n", {}},
      {"C++11", "_ ~,\n w.`", {}},
  };
  Image image;
  PreviewGeometry g;
  Render(pictures, &image, &g);
  ASSERT_GT(g.cell_width, 0u);
  ASSERT_GT(g.cell_height, g.cell_width);
  EXPECT_EQ(g.columns, (std::vector<size_t>{8, 2, 4}));
  EXPECT_EQ(g.rows, (std::vector<size_t>{3, 3, 2}));
  const size_t w = g.cell_width, h = g.cell_height;
  const size_t margin = kPreviewMarginLines * h;
  const size_t gap = kPreviewGapColumns * w;
  const size_t top = margin + kPreviewTitleLines * h;
  // "C++98" and "C++11" are wider than their texts: they take 5 cells.
  EXPECT_EQ(g.left, (std::vector<size_t>{margin, margin + 8 * w + gap,
                                         margin + 13 * w + 2 * gap}));
  EXPECT_EQ(g.top, (std::vector<size_t>{top, top, top}));
  EXPECT_EQ(image.width, 2 * margin + 18 * w + 2 * gap);
  EXPECT_EQ(image.height, 2 * margin + (kPreviewTitleLines + 3) * h);
  EXPECT_EQ(image.channels, 3u);
  ASSERT_EQ(image.pixels.size(), image.width * image.height * 3);
  ExpectCells(pictures, image, g);
}

TEST(PreviewLayout, EveryPrintableGlyphInksItsOwnCellAlone) {
  // Every printable character once, each with spaces all round it, so that
  // ink leaving its cell, or a glyph missing or another's, shows; at sizes
  // whose advances and line heights round either way.
  std::string text;
  for (char c = '!'; c <= '~'; ++c) {
    text += std::string(" ") + c;
    if ((c - '!') % 12 == 11 || c == '~')
      text += "\n\n";
  }
  const std::vector<PreviewPicture> pictures = {{"", text, {}}};
  for (const size_t pixels : {9, 12, 17, 24}) {
    SCOPED_TRACE(pixels);
    Image image;
    PreviewGeometry g;
    Render(pictures, &image, &g, Font(kPreviewFont, pixels));
    ExpectCells(pictures, image, g);
    std::map<std::string, char> looks;
    for (char c = '!'; c <= '~'; ++c) {
      const size_t row = 2 * ((c - '!') / 12);
      const size_t column = 1 + 2 * ((c - '!') % 12);
      const auto [other, fresh] =
          looks.emplace(CellBytes(image, g.left[0] + column * g.cell_width,
                                  g.top[0] + row * g.cell_height, g),
                        c);
      EXPECT_TRUE(fresh) << "'" << c << "' looks like '" << other->second
                         << "'";
    }
  }
}

TEST(PreviewTint, TintsTheDrawingsFilledCellsBehindTheText) {
  // A drawing larger than its text, filled past the text's rows and its
  // columns, and one smaller than its text; 499 is not filled, 500 is.
  const Drawing larger{.name = "larger",
                       .rows = 3,
                       .columns = 6,
                       .coverage = {1000, 1000, 0, 1000, 0, 0,  //
                                    500, 499, 0, 0, 0, 1000,    //
                                    0, 0, 0, 0, 1000, 0},
                       .rule = {}};
  const Drawing smaller{.name = "smaller",
                        .rows = 1,
                        .columns = 2,
                        .coverage = {0, 1000},
                        .rule = {}};
  const std::vector<PreviewPicture> pictures = {
      {"big", "ab  \nc d\n", larger},
      {"small", "x  y\n z\n", smaller},
  };
  Image image;
  PreviewGeometry g;
  Render(pictures, &image, &g);
  EXPECT_EQ(g.columns, (std::vector<size_t>{6, 4}));
  EXPECT_EQ(g.rows, (std::vector<size_t>{3, 2}));
  ExpectCells(pictures, image, g);
  // The middle pixel of a cell, by picture, row and column.
  const auto middle = [&](size_t i, size_t row, size_t column) {
    return ColourAt(image, g.left[i] + column * g.cell_width + g.cell_width / 2,
                    g.top[i] + row * g.cell_height + g.cell_height / 2);
  };
  EXPECT_EQ(middle(0, 0, 3), kPreviewTint);    // a space, filled
  EXPECT_EQ(middle(0, 0, 2), kPreviewGround);  // a space, not
  EXPECT_EQ(middle(0, 1, 5), kPreviewTint);    // past the row's end
  EXPECT_EQ(middle(0, 2, 4), kPreviewTint);    // below the text
  EXPECT_EQ(middle(1, 0, 2), kPreviewGround);  // past the drawing
}

TEST(PreviewErrors, RefusesAFontItCannotSetNamingTheFile) {
  const std::string fifo = testing::TempDir() + "preview_font.fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    PreviewStyle style;
    const char* says;
  };
  const Case cases[] = {
      {Font("/nonexistent/DejaVuSansMono.ttf"),
       "cannot read the font: No such file or directory"},
      {Font(PORTRAIT_README), "cannot read the font: not a font file"},
      {Font(PORTRAIT_TESTDATA), "cannot read the font: Is a directory"},
      // A FIFO would block whoever opened it.
      {Font(fifo), "cannot read the font: not a regular file"},
      {Font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
       "the font is not monospaced"},
      {Font(kPreviewFont, 0), "the font cannot be set at 0 pixels"},
      {Font(kPreviewFont, kMaxFontPixels + 1),
       "the font cannot be set at 257 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.font);
    Image image;
    image.name = "untouched";
    PreviewGeometry geometry;
    geometry.cell_width = 99;
    std::string err;
    EXPECT_FALSE(
        RenderPreview({{"C", "x\n", {}}}, c.style, &image, &geometry, &err));
    EXPECT_EQ(err.rfind(c.style.font + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(image.name, "untouched");
    EXPECT_EQ(geometry.cell_width, 99u);
  }
  std::remove(fifo.c_str());
}

// A font size and a row of cells that make a preview exactly `width`
// pixels wide: margins of 2 M and S cells of W. False when no size does.
bool ExactlyWide(size_t width, PreviewStyle* style, size_t* cells) {
  for (size_t pixels = 6; pixels <= 96; ++pixels) {
    *style = Font(kPreviewFont, pixels);
    Image image;
    PreviewGeometry g;
    Render({{"C", "x\n", {}}}, &image, &g, *style);
    const size_t margins = 2 * kPreviewMarginLines * g.cell_height;
    if (margins < width && (width - margins) % g.cell_width == 0) {
      *cells = (width - margins) / g.cell_width;
      return true;
    }
  }
  return false;
}

// A preview exactly as wide as an image may be is rendered; one a pixel
// wider is refused before anything is drawn.
TEST(PreviewErrors, RendersUpToTheWidestImageExactly) {
  for (const size_t width : {kMaxImageSide, kMaxImageSide + 1}) {
    SCOPED_TRACE(width);
    PreviewStyle style;
    size_t cells = 0;
    ASSERT_TRUE(ExactlyWide(width, &style, &cells));
    Image image;
    PreviewGeometry g;
    std::string err;
    const bool rendered = RenderPreview({{"C", std::string(cells, 'x'), {}}},
                                        style, &image, &g, &err);
    EXPECT_EQ(rendered, width <= kMaxImageSide) << err;
    if (rendered) {
      EXPECT_EQ(image.width, width);
    } else {
      EXPECT_NE(err.find(fmt::format("the preview would be {} x", width)),
                std::string::npos)
          << err;
      EXPECT_TRUE(image.pixels.empty());
    }
  }
}

TEST(PreviewErrors, RefusesTextItCannotSetAndImagesTooLarge) {
  std::string tall;  // 1280 x 600 cells: both sides fit, the pixels do not
  for (int r = 0; r < 600; ++r)
    tall += std::string(1280, 'x') + "\n";
  const Drawing broad{.name = "broad",
                      .rows = 1,
                      .columns = 3000,
                      .coverage = std::vector<uint16_t>(3000, 0),
                      .rule = {}};
  struct Case {
    const char* what;
    std::vector<PreviewPicture> pictures;
    const char* says;
  };
  const Case cases[] = {
      {"a tab",
       {{"C", "ab\nc\td\n", {}}},
       "C: line 2: character 0x09 at column 2 is neither printable ASCII "
       "nor a space"},
      {"a carriage return",
       {{"C", "ab\r\n", {}}},
       "C: line 1: character 0x0d at column 3"},
      {"UTF-8, untitled",
       {{"C", "x\n", {}}, {"", "\xc3\xa9\n", {}}},
       "picture 2: line 1: character 0xc3 at column 1"},
      {"in a title",
       {{"C\t11", "x\n", {}}},
       "picture 1: the title's character 0x09 at column 2"},
      {"too wide",
       {{"C", std::string(3000, 'x'), {}}},
       "more than an image may be (16384 a side, 64000000 in all)"},
      {"too many pixels", {{"C", tall, {}}}, "more than an image may be"},
      {"a drawing too wide",
       {{"C", "x\n", broad}},
       "more than an image may be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    PreviewGeometry geometry;
    std::string err;
    EXPECT_FALSE(
        RenderPreview(c.pictures, PreviewStyle{}, &image, &geometry, &err));
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_TRUE(image.pixels.empty());
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// The tone figure's table of glyph ink is DejaVu Sans Mono's, as FreeType
// renders it: each glyph's share of its cell within a thousandth or two.
TEST(GlyphInkTable, IsTheFontsOwn) {
  CellFont font;
  std::string err;
  ASSERT_TRUE(LoadCellFont(kPreviewFont, 64, &font, &err)) << err;
  const double cell = 255.0 * font.cell_width * font.cell_height;
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
    double sum = 0;
    for (uint8_t v : font.Of(c)->coverage)
      sum += v;
    EXPECT_NEAR(GlyphInk(c), 1000 * sum / cell, 2.0) << c;
  }
}

}  // namespace
}  // namespace portrait
