// A monospaced font set at one pixel size, as a preview draws it: the size
// of its character cells and the grey coverage of each printable ASCII glyph
// (33 to 126), rendered once by FreeType and kept. Nothing of FreeType is
// left open once a font is loaded.
//
// A cell is the font's advance wide (rounded to whole pixels) and a line
// high: the font's line height, or its ascender and descender together when
// those take more, so that descenders and the underscore stay inside their
// own line. The baseline lies the ascender below a cell's top.
#ifndef PORTRAIT_IMAGES_FONT_H_
#define PORTRAIT_IMAGES_FONT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace portrait {

/// The first and last characters a font keeps a glyph for.
inline constexpr char kFirstGlyph = '!';
inline constexpr char kLastGlyph = '~';

/// The most pixels a font may be set at: a cache of glyphs stays small.
inline constexpr size_t kMaxFontPixels = 256;

/// One glyph's coverage, placed from its cell's left edge and baseline.
struct Glyph {
  int left = 0;  ///< pixels from the cell's left edge to the bitmap's
  int top = 0;   ///< pixels from the baseline up to the bitmap's top row
  size_t width = 0;
  size_t rows = 0;
  std::vector<uint8_t> coverage;  ///< width * rows, 0 none to 255 full
};

/// A monospaced font at one size, its printable glyphs rendered.
struct CellFont {
  size_t cell_width = 0;   ///< pixels a character takes along a line
  size_t cell_height = 0;  ///< pixels a line takes
  size_t baseline = 0;     ///< pixels from a cell's top down to the baseline
  /// The glyphs of kFirstGlyph to kLastGlyph, in order.
  std::array<Glyph, kLastGlyph - kFirstGlyph + 1> glyphs;

  /// The glyph of `c`, or null for a space and anything not printable.
  const Glyph* Of(char c) const {
    return c >= kFirstGlyph && c <= kLastGlyph ? &glyphs[c - kFirstGlyph]
                                               : nullptr;
  }
};

/// Loads the font file at `path` set at `pixel_size` pixels to the em.
/// Fails, with the path first in the message, when the file cannot be read
/// as a font, lacks a printable ASCII glyph, or is not monospaced (its
/// printable glyphs' advances differ).
[[nodiscard]] bool LoadCellFont(const std::string& path, size_t pixel_size,
                                CellFont* font, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_FONT_H_
