// From an image to a drawing: which pixels are the shape, and how much of
// each character cell they cover. The shape is the image's opaque part
// where it has transparent pixels; otherwise its pixels on one side of a
// brightness threshold in linear light, the side the border does not hold.
#ifndef PORTRAIT_DRAWING_SHAPE_H_
#define PORTRAIT_DRAWING_SHAPE_H_

#include <cstddef>
#include <string>

#include "drawing/drawing.h"
#include "drawing/image.h"
#include "model/failure.h"

namespace portrait {

/// How the brightness threshold is chosen.
enum class ThresholdKind {
  kOtsu,   ///< Otsu's method: the level that best parts two classes
  kMean,   ///< the mean brightness
  kLevel,  ///< a level given
};

/// Whether an image is read as a photograph, for its tones, or as a shape.
enum class ReadAs {
  kAuto,   ///< a photograph when it looks like one (LooksLikePhotograph)
  kTone,   ///< always for its tones
  kShape,  ///< always as a shape
};

/// The background the pictures are printed on: ink is light on a dark one
/// (as terminals are), dark on a light one.
enum class Background {
  kDark,
  kLight,
};

/// How an image becomes a drawing.
struct ShapeOptions {
  ReadAs read_as = ReadAs::kAuto;
  Background background = Background::kDark;
  ThresholdKind threshold = ThresholdKind::kOtsu;
  int level = 128;  ///< the level for kLevel, 0 black to 255 white
  /// The shape is the other side: the side the border holds, or the
  /// transparent part.
  bool invert = false;
  /// A character cell's width over its height.
  double font_ratio = 0.5;
  /// The share of a cell the shape must cover for the cell to be filled.
  double coverage = 0.5;
  /// When above 0, an outline this many cells thick instead of the whole
  /// shape.
  size_t outline = 0;
  /// Shade the shape's mid-tones with gaps by error diffusion; specks and
  /// holes are then left as they fall.
  bool dither = false;
  /// Read an image with alpha by its brightness, composited over white,
  /// rather than by its transparency.
  bool brightness = false;
};

/// What the reading of an image found, for the user to see.
struct ShapeFound {
  bool tone = false;        ///< read for its tones, as a photograph
  bool mid_tones = false;   ///< a photograph of mostly mid-tones
  int low = 0, high = 255;  ///< the tones stretched to blank and full ink
  bool from_alpha = false;  ///< the shape is the opaque part
  int level = 0;            ///< the brightness threshold, 0 to 255
  bool dark_shape = false;  ///< the shape is darker than the ground
};

/// Brightness in linear light of an 8-bit sRGB value, 0 to 65535.
uint16_t LinearLight(uint8_t srgb);

/// The drawing of `image`: a photograph's tones (ToneDrawingOfImage) when
/// `options.read_as` asks for them, or leaves it to LooksLikePhotograph and
/// the image is one; otherwise its shape's coverage of character cells of
/// `options.font_ratio`, at most `most_columns` cells on either side (the
/// image's own width in pixels when narrower), with the cell rule the options
/// give (threshold from `coverage`; specks and holes tidied unless dithered;
/// outline; error diffusion; a thread of cells across blank rows between
/// parts of the shape), trimmed of its empty margins. Under 0.5 alpha
/// is transparent, and the colour under it is not read. `found` says how
/// the shape was found. Fails, as a broken rule, when the image has no
/// shape at that threshold: it was read, but leaves nothing to draw.
[[nodiscard]] bool DrawingOfImage(const Image& image,
                                  const ShapeOptions& options,
                                  size_t most_columns, Drawing* drawing,
                                  ShapeFound* found, Failure* failure);

/// The coverage of each pixel (1 x 1 cells) scaled to cells of
/// `font_ratio`, at most `most_columns` on either side (the image's own
/// width when narrower) and at most a few million cells: the box of an
/// image's drawing, whatever is drawn from its pixels.
Drawing CellsOfPixels(const Drawing& pixels, double font_ratio,
                      size_t most_columns);

/// `found` in words: "the opaque part (alpha from 128)" or "a dark shape on
/// a light ground, threshold 87 of 255 in linear light (otsu)".
std::string Describe(const ShapeFound& found, const ShapeOptions& options);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_SHAPE_H_
