#include "images/preview.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "images/font.h"

namespace portrait {
namespace {

// A picture measured in cells: its lines and the area they and its drawing
// take.
struct Measured {
  std::vector<std::string_view> lines;  ///< without their newlines
  size_t columns = 0;  ///< the area's width: widest row or drawing
  size_t rows = 0;     ///< the area's height: lines or drawing rows
  size_t span = 0;     ///< cells along the line, the title's at least
};

// A rectangle of pixels, such as a cell.
struct Box {
  size_t x = 0;
  size_t y = 0;
  size_t width = 0;
  size_t height = 0;
};

// How messages name a picture: by its title, or else by its place.
std::string NameOf(const PreviewPicture& picture, size_t index) {
  return picture.title.empty() ? fmt::format("picture {}", index + 1)
                               : picture.title;
}

// The lines of `text` without their newlines; a last line without one
// counts too.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The place of the first character of `line` that is neither printable
// ASCII nor a space, or npos when there is none.
size_t Unprintable(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] < ' ' || line[i] > '~')
      return i;
  return std::string_view::npos;
}

// The message for the unprintable character at `column` of `line`.
std::string UnprintableAt(std::string_view line, size_t column) {
  return fmt::format(
      "character {:#04x} at column {} is neither printable "
      "ASCII nor a space",
      static_cast<unsigned char>(line[column]), column + 1);
}

// Splits and checks the picture's text and title, and measures its area.
bool Measure(const PreviewPicture& picture, size_t index, Measured* measured,
             std::string* err) {
  if (const size_t at = Unprintable(picture.title);
      at != std::string_view::npos) {
    *err = fmt::format("picture {}: the title's {}", index + 1,
                       UnprintableAt(picture.title, at));
    return false;
  }
  measured->lines = LinesOf(picture.text);
  size_t widest = 0;
  for (size_t r = 0; r < measured->lines.size(); ++r) {
    const std::string_view line = measured->lines[r];
    if (const size_t at = Unprintable(line); at != std::string_view::npos) {
      *err = fmt::format("{}: line {}: {}", NameOf(picture, index), r + 1,
                         UnprintableAt(line, at));
      return false;
    }
    widest = std::max(widest, line.size());
  }
  measured->columns = std::max(widest, picture.drawing.columns);
  measured->rows = std::max(measured->lines.size(), picture.drawing.rows);
  measured->span = std::max(measured->columns, picture.title.size());
  return true;
}

// a + b, or SIZE_MAX when it does not fit: a size too big to count stays
// too big instead of wrapping round to a small one.
size_t Plus(size_t a, size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

// a * b, or SIZE_MAX when it does not fit.
size_t Times(size_t a, size_t b) {
  return b != 0 && a > SIZE_MAX / b ? SIZE_MAX : a * b;
}

// Places the pictures as the header comment says, into `geometry`, and
// sizes the image; refuses an image larger than an image may be.
bool Lay(const std::vector<Measured>& pictures, const CellFont& font,
         PreviewGeometry* geometry, size_t* width, size_t* height,
         std::string* err) {
  const size_t margin = Times(kPreviewMarginLines, font.cell_height);
  const size_t top = Plus(margin, Times(kPreviewTitleLines, font.cell_height));
  size_t x = margin;
  size_t tallest = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (i > 0)
      x = Plus(x, Times(kPreviewGapColumns, font.cell_width));
    geometry->left.push_back(x);
    geometry->top.push_back(top);
    geometry->columns.push_back(pictures[i].columns);
    geometry->rows.push_back(pictures[i].rows);
    x = Plus(x, Times(pictures[i].span, font.cell_width));
    tallest = std::max(tallest, pictures[i].rows);
  }
  geometry->cell_width = font.cell_width;
  geometry->cell_height = font.cell_height;
  *width = Plus(x, margin);
  *height = Plus(Plus(top, Times(tallest, font.cell_height)), margin);
  // The limits an image read has, so that a preview can be read back.
  std::string too_large;
  if (!ImageSizeFits("", *width, *height, &too_large)) {
    *err = fmt::format(
        "the preview would be {} x {} pixels, more than an "
        "image may be ({} a side, {} in all)",
        *width, *height, kMaxImageSide, kMaxImagePixels);
    return false;
  }
  return true;
}

// The colour `cover` of the way from `from` to `to`, cover 0 to 255.
uint8_t Mix(uint8_t from, uint8_t to, uint8_t cover) {
  return static_cast<uint8_t>((from * (255 - cover) + to * cover + 127) / 255);
}

// Paints the pixels of `box`, within the image, in `colour`.
void Fill(const Box& box, PreviewColour colour, Image* image) {
  const size_t right = std::min(box.x + box.width, image->width);
  const size_t bottom = std::min(box.y + box.height, image->height);
  for (size_t y = box.y; y < bottom; ++y) {
    for (size_t x = box.x; x < right; ++x) {
      uint8_t* pixel = image->pixels.data() + (y * image->width + x) * 3;
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
}

// Inks `glyph` in `colour` into the cell `cell`, `shift` pixels right of
// its place, by its coverage over what is there; nothing outside the cell
// or the image is touched.
void Blend(const Glyph& glyph, const Box& cell, size_t baseline, int shift,
           PreviewColour colour, Image* image) {
  // The glyph's top left pixel, which may lie left of or above the cell,
  // and how far right and down the cell reaches within the image.
  const ptrdiff_t left = static_cast<ptrdiff_t>(cell.x) + glyph.left + shift;
  const ptrdiff_t top = static_cast<ptrdiff_t>(cell.y + baseline) - glyph.top;
  const ptrdiff_t right =
      static_cast<ptrdiff_t>(std::min(cell.x + cell.width, image->width));
  const ptrdiff_t bottom =
      static_cast<ptrdiff_t>(std::min(cell.y + cell.height, image->height));
  const ptrdiff_t x0 = std::max(left, static_cast<ptrdiff_t>(cell.x));
  const ptrdiff_t x1 =
      std::min(right, left + static_cast<ptrdiff_t>(glyph.width));
  const ptrdiff_t y0 = std::max(top, static_cast<ptrdiff_t>(cell.y));
  const ptrdiff_t y1 =
      std::min(bottom, top + static_cast<ptrdiff_t>(glyph.rows));
  for (ptrdiff_t y = y0; y < y1; ++y) {
    const uint8_t* cover =
        glyph.coverage.data() + static_cast<size_t>(y - top) * glyph.width;
    uint8_t* pixel =
        image->pixels.data() +
        (static_cast<size_t>(y) * image->width + static_cast<size_t>(x0)) * 3;
    for (ptrdiff_t x = x0; x < x1; ++x, pixel += 3) {
      const uint8_t c = cover[x - left];
      pixel[0] = Mix(pixel[0], colour.red, c);
      pixel[1] = Mix(pixel[1], colour.green, c);
      pixel[2] = Mix(pixel[2], colour.blue, c);
    }
  }
}

// Sets `line` from the cell at `x`, `y` on, in `colour`; bold draws each
// glyph again a pixel to the right.
void Set(std::string_view line, size_t x, size_t y, const CellFont& font,
         PreviewColour colour, bool bold, Image* image) {
  for (size_t c = 0; c < line.size(); ++c) {
    const Glyph* glyph = font.Of(line[c]);
    if (glyph == nullptr)
      continue;
    const Box cell{x + c * font.cell_width, y, font.cell_width,
                   font.cell_height};
    Blend(*glyph, cell, font.baseline, 0, colour, image);
    if (bold)
      Blend(*glyph, cell, font.baseline, 1, colour, image);
  }
}

// Paints one picture with its first cell at `x`, `y`: the drawing's filled
// cells tinted, then the text over them, and the title above.
void Paint(const PreviewPicture& picture, const Measured& measured, size_t x,
           size_t y, const CellFont& font, const PreviewPalette& palette,
           Image* image) {
  const size_t w = font.cell_width;
  const size_t h = font.cell_height;
  for (size_t r = 0; r < measured.rows; ++r)
    for (size_t c = 0; c < measured.columns; ++c)
      if (picture.drawing.Filled(r, c))
        Fill(Box{x + c * w, y + r * h, w, h}, palette.tint, image);
  for (size_t r = 0; r < measured.lines.size(); ++r)
    Set(measured.lines[r], x, y + r * h, font, palette.ink, false, image);
  Set(picture.title, x, y - kPreviewTitleLines * h, font, palette.title, true,
      image);
}

}  // namespace

bool RenderPreview(const std::vector<PreviewPicture>& pictures,
                   const PreviewStyle& style, Image* image,
                   PreviewGeometry* geometry, std::string* err) {
  std::vector<Measured> measured(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i)
    if (!Measure(pictures[i], i, &measured[i], err))
      return false;
  CellFont font;
  if (!LoadCellFont(style.font, style.pixel_size, &font, err))
    return false;
  PreviewGeometry laid;
  Image drawn;
  if (!Lay(measured, font, &laid, &drawn.width, &drawn.height, err))
    return false;
  drawn.name = "preview";
  drawn.channels = 3;
  drawn.pixels.resize(drawn.width * drawn.height * 3);
  Fill(Box{0, 0, drawn.width, drawn.height}, style.palette.ground, &drawn);
  for (size_t i = 0; i < pictures.size(); ++i)
    Paint(pictures[i], measured[i], laid.left[i], laid.top[i], font,
          style.palette, &drawn);
  *image = std::move(drawn);
  *geometry = std::move(laid);
  return true;
}

}  // namespace portrait
