// A preview: the three printed pictures rendered side by side into an
// image, in a monospaced font, each under its title, optionally with the
// drawing it was made from tinted behind its text.
#ifndef PORTRAIT_FORGE_PREVIEW_H_
#define PORTRAIT_FORGE_PREVIEW_H_

#include <cstddef>
#include <string>
#include <vector>

#include "drawing.h"
#include "image.h"

namespace portrait {

/// The font a preview is set in when none is given.
inline constexpr const char* kPreviewFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

/// One picture of a preview.
struct PreviewPicture {
  std::string title;  ///< set above the picture, e.g. its dialect's name
  std::string text;   ///< what the build prints: lines ended by newlines
  /// Tinted behind the text cell for cell when not empty: a drawing at the
  /// picture's rows and widest row, whose Filled cells are tinted.
  Drawing drawing;
};

/// How a preview is set.
struct PreviewStyle {
  std::string font = kPreviewFont;  ///< a monospaced TrueType font file
  size_t pixel_size = 12;           ///< the font's size in pixels (em)
};

/// Where a preview put its cells, for whoever reads the image back.
struct PreviewGeometry {
  size_t cell_width = 0;   ///< pixels a character cell is wide
  size_t cell_height = 0;  ///< pixels a character cell (a line) is high
  /// For each picture, the pixel column and row of its first cell's top
  /// left corner.
  std::vector<size_t> left, top;
};

/// Renders `pictures` side by side into `image` (RGB, dark text on a light
/// ground), and says in `geometry` where each cell went. Fails with the
/// font file named when the font cannot be read or is not monospaced.
bool RenderPreview(const std::vector<PreviewPicture>& pictures,
                   const PreviewStyle& style, Image* image,
                   PreviewGeometry* geometry, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_PREVIEW_H_
