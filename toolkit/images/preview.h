// A preview: the three printed pictures rendered side by side into an
// image, in a monospaced font, each under its title, optionally with the
// drawing it was made from tinted behind its text.
//
// Layout, in the font's cells: a margin of kPreviewMarginLines line heights
// on every side; the pictures left to right, kPreviewGapColumns cells apart,
// their tops level; above each its title and a blank line
// (kPreviewTitleLines). A picture's area is its text's rows by its widest
// row, widened and lengthened to its drawing's size when the drawing is
// larger, so that all of the drawing shows; it takes at least its title's
// width along the line. So an image of n pictures, with a cell W x H pixels,
// the margin M = kPreviewMarginLines * H, picture i taking S_i cells along
// the line and the tallest R rows, is
//   2 M + (S_1 + ... + S_n) W + (n - 1) kPreviewGapColumns W   pixels wide,
//   2 M + (kPreviewTitleLines + R) H                           pixels high.
//
// A cell is the font's advance wide and a line high: the font's line
// height, or its ascender and descender together when those take more, as
// DejaVu Sans Mono's do (font.h). Every glyph is clipped to its own cell,
// so ink in a cell is that cell's character's, and a space's cell shows
// only the ground or the tint. An image above kMaxImageSide a side or
// kMaxImagePixels in all is refused before anything is allocated, so a
// preview can always be read back.
#ifndef PORTRAIT_IMAGES_PREVIEW_H_
#define PORTRAIT_IMAGES_PREVIEW_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "drawing/image.h"

namespace portrait {

/// The font a preview is set in when none is given.
inline constexpr const char* kPreviewFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

/// An sRGB colour.
struct PreviewColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  /// Whether two colours are the same in every channel.
  bool operator==(const PreviewColour&) const = default;
};

/// The ground a preview is drawn on.
inline constexpr PreviewColour kPreviewGround{255, 255, 255};
/// The colour of the pictures' text.
inline constexpr PreviewColour kPreviewInk{24, 24, 24};
/// The colour of the titles, set bold.
inline constexpr PreviewColour kPreviewTitleInk{28, 64, 140};
/// The ground of the cells a picture's drawing fills.
inline constexpr PreviewColour kPreviewTint{255, 222, 173};

/// The colours of a preview: its ground, the pictures' text, the titles
/// and the tint of a drawing's filled cells.
struct PreviewPalette {
  PreviewColour ground, ink, title, tint;
};
/// Dark text on a light ground, for pictures made for a light background.
inline constexpr PreviewPalette kLightPalette{kPreviewGround, kPreviewInk,
                                              kPreviewTitleInk, kPreviewTint};
/// Light text on a dark ground, as a terminal shows it, for pictures made
/// for a dark background.
inline constexpr PreviewPalette kDarkPalette{
    {18, 20, 24}, {232, 232, 226}, {140, 180, 245}, {72, 54, 34}};

/// Line heights of margin around a preview, on every side.
inline constexpr size_t kPreviewMarginLines = 2;
/// Cells between one picture and the next.
inline constexpr size_t kPreviewGapColumns = 4;
/// Lines a title takes above its picture: itself and a blank line.
inline constexpr size_t kPreviewTitleLines = 2;

/// One picture of a preview.
struct PreviewPicture {
  /// Set above the picture, e.g. its dialect's name: printable ASCII and
  /// spaces.
  std::string title;
  /// What the build prints: lines ended by newlines (a last line without
  /// one counts too), of printable ASCII and spaces.
  std::string text;
  /// Tinted behind the text cell for cell when not empty: a drawing at the
  /// picture's rows and widest row, whose Filled cells are tinted. One of
  /// another size is laid from the picture's first cell all the same.
  Drawing drawing;
};

/// How a preview is set.
struct PreviewStyle {
  std::string font = kPreviewFont;  ///< a monospaced TrueType font file
  size_t pixel_size = 12;  ///< the font's size in pixels (em), 1 to 256
  PreviewPalette palette = kLightPalette;  ///< its colours
};

/// Where a preview put its cells, for whoever reads the image back.
struct PreviewGeometry {
  size_t cell_width = 0;   ///< pixels a character cell is wide
  size_t cell_height = 0;  ///< pixels a character cell (a line) is high
  /// For each picture, the pixel column and row of its first cell's top
  /// left corner.
  std::vector<size_t> left, top;
  /// For each picture, its area in cells: as wide as the wider of its
  /// widest row and its drawing, as many rows as the more of the two.
  std::vector<size_t> columns, rows;
};

/// Renders `pictures` side by side into `image` (RGB, in the style's
/// palette), and says in `geometry` where each cell went. Fails with the
/// font file named when the font cannot be read or is not monospaced, with
/// the picture named when its text or title holds a character that is not
/// printable ASCII, and when the image would be too large; `image` and
/// `geometry` are then left as they were.
[[nodiscard]] bool RenderPreview(const std::vector<PreviewPicture>& pictures,
                                 const PreviewStyle& style, Image* image,
                                 PreviewGeometry* geometry, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_PREVIEW_H_
