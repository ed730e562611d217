// Sizing a drawing to the text: the scale at which the program text fills
// the picture and ends on its last row.
#ifndef PORTRAIT_MAKE_SIZING_H_
#define PORTRAIT_MAKE_SIZING_H_

#include <cstddef>
#include <string>

#include "drawing/drawing.h"
#include "make/fitter.h"
#include "drawing/mask.h"

namespace portrait {

/// The mask of `drawing` (trimmed of its margins) scaled so that the text
/// of `fitter`'s stream fills it and ends on its last row: the fewest rows
/// at which the text fits (or a few more), at the columns nearest the
/// drawing's proportions at which the text ends on the last row. A
/// drawing whose own cells already end the text on their last row is kept
/// as it is. Fails when no size up to four times the text's needs holds it.
/// `sized`, when given, gets the drawing at the size chosen, whose filled
/// cells are `mask`.
[[nodiscard]] bool SizeToFill(const StreamFitter& fitter, const Drawing& drawing, Mask* mask,
                std::string* err, Drawing* sized = nullptr);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_SIZING_H_
