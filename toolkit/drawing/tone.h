// Photographs as drawings: telling a photograph from a shape, and the shade
// of ink each cell of a photograph's picture should have on the background
// the pictures are printed on.
#ifndef PORTRAIT_DRAWING_TONE_H_
#define PORTRAIT_DRAWING_TONE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing/drawing.h"
#include "drawing/image.h"
#include "drawing/shape.h"

namespace portrait {

/// The price of a run a tone drawing starts with: about a tenth of a cell
/// wholly wrong. The forge searches the price to the least that closes.
inline constexpr uint32_t kStartRunPrice = 100'000;

/// How sure a shape must be of its two levels: Otsu's separation (the
/// variance between the two classes over all the variance) from which the
/// tones of an image fall into two clear levels.
inline constexpr double kTwoLevels = 0.9;

/// Otsu's separation of `image`'s tones, 0 to 1: near 1 for an image of two
/// clear levels (a drawing, a logo, a scan of ink), lower for the
/// continuous tones of a photograph. An image of one tone gives 1.
double TwoLevelSeparation(const Image& image);

/// Whether `image` is a photograph: no transparent pixel (an alpha
/// silhouette is a shape), continuous tones (many levels, each held by a
/// share of its pixels, where flat colours hold a few), and tones that do
/// not fall into two clear levels.
bool LooksLikePhotograph(const Image& image);

/// The tone drawing of `image`: its tones (sRGB luma) stretched so that the
/// darkest and lightest hundredth of its pixels are blank and full ink,
/// turned for `options.background` (light ink on a dark one, dark on a
/// light one), as coverage of cells of `options.font_ratio` at most
/// `most_columns` (and at most 320, wider than any picture prints) on
/// either side, with the tone rule. The whole image is
/// the drawing's box: no cell's coverage is 0, so nothing is trimmed.
/// `found` says what was stretched and whether the tones are mostly
/// mid-tones. With `options.read_as` kAuto, an image that is not a
/// photograph (LooksLikePhotograph) is left to be read as a shape:
/// `found->tone` is then false and `drawing` untouched.
[[nodiscard]] bool ToneDrawingOfImage(const Image& image,
                                      const ShapeOptions& options,
                                      size_t most_columns, Drawing* drawing,
                                      ShapeFound* found, std::string* err);

/// The advice for a photograph of mostly mid-tones.
inline constexpr const char* kMidTonesHint =
    "a photograph of mostly mid-tones comes out as its large light and dark "
    "masses; a portrait against a plain ground, or a higher-contrast crop, "
    "reads better";

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_TONE_H_
