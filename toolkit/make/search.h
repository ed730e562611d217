// Searching for a picture that meets given figures exactly: cells of the
// scaled drawing are added, taken away and moved, the cheapest first where
// the drawing is least sure, until the codes the fitter makes of them have
// every figure asked for.
#ifndef PORTRAIT_MAKE_SEARCH_H_
#define PORTRAIT_MAKE_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "check/figures.h"
#include "drawing/drawing.h"
#include "drawing/mask.h"
#include "make/fitter.h"
#include "make/targets.h"
#include "model/stream.h"

namespace portrait {

/// How far a picture went from its drawing.
struct Departure {
  size_t cells_changed = 0;  ///< cells that differ from the scaled drawing
  double overlap = 100;      ///< cells in both over cells in either, in %
};

/// What the search found for one picture.
struct Searched {
  Mask mask;               ///< the picture's cells, at the drawing's size
  Fit fit;                 ///< the codes the fitter makes of them
  PictureFigures figures;  ///< what those codes amount to
  Departure departure;     ///< how far the cells went from the drawing
  /// How far the figures are from the targets, summed over the targets;
  /// 0 when every one is met.
  size_t distance = 0;
  size_t steps = 0;  ///< search steps taken
};

/// Bounds of one search.
struct SearchLimits {
  size_t steps = 400000;       ///< steps before it gives up
  uint64_t seed = 0x70727472;  ///< the generator's start: same inputs, same
                               ///< picture
};

/// How far `figures` are from `targets`: the sum of the differences of the
/// counts asked for (but the first code, which the pictures before set), the
/// codes of `first_codes` that differ, and the codes that break the regular
/// form when it is asked for (or 1 for a regular picture when it is not).
size_t Distance(const PictureFigures& figures, const PictureTargets& targets);

/// The mask a search starts from: the drawing's cells, the first two rows
/// holding the directives where the targets' first codes put them, and,
/// `to_slots` and the targets asking for a number of text slots, that many
/// cells, the surest first.
Mask StartingMask(const Drawing& drawing, const PictureTargets& targets,
                  bool to_slots);

/// Searches for the cells, as close to `drawing` (already at the picture's
/// size) as it can find, whose codes for `stream`, starting at `first_code`,
/// meet every one of `targets`, starting from the cells of `start`, or when
/// none from the drawing's own cells if they meet the targets, else from
/// StartingMask with the slots asked for. The result is the best found:
/// `distance` 0 when every target is met, else the closest. Fails only when the
/// starting cells give no picture at all (`err` says why).
[[nodiscard]] bool SearchPicture(const Stream& stream, size_t first_code,
                                 const Drawing& drawing,
                                 const PictureTargets& targets,
                                 const SearchLimits& limits, const Mask* start,
                                 Searched* searched, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_SEARCH_H_
