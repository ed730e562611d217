// The box of a picture: where a drawing stands under the picture made of
// it. The forge trims a drawing of its empty margins, scales it, and cuts
// away the blank rows that scaling leaves above and below its cells (a
// picture prints no empty row); the preview finds that same box again from
// the printed picture alone, so that a drawing's tint lies under the cells
// it made.
#ifndef PORTRAIT_DRAWING_PICTURE_BOX_H_
#define PORTRAIT_DRAWING_PICTURE_BOX_H_

#include <cstddef>
#include <string>

#include "drawing/drawing.h"
#include "drawing/mask.h"

namespace portrait {

/// Cuts away the blank rows at the top and bottom of `mask`; returns how
/// many were cut at the top.
size_t CutBlankRows(Mask* mask);

/// The rows of `printed` (a picture, rows split by newlines) and the
/// columns its cells reach: each row's length, less the backslash that
/// continues a row of the literal.
struct PrintedBox {
  size_t rows = 0;
  size_t columns = 0;
};
PrintedBox BoxOfPrinted(const std::string& printed);

/// `drawing` as it stands under a picture of `box`: trimmed of its margins
/// and scaled to the fewest rows, at the columns nearest its proportions,
/// at which its filled cells, their blank rows above and below cut away,
/// are `box.rows` rows and reach `box.columns` columns, those rows cut out:
/// the size the forge chose, but where two sizes give one box. When no size
/// nearby gives that box (cells taken from row ends, a mask drawn by hand), the
/// trimmed drawing scaled to the box itself.
Drawing DrawingUnder(const Drawing& drawing, PrintedBox box);

/// `drawing` as the forge lays it at the `rows` and `columns` that targets
/// give a picture: a drawing of `rows` rows and at most `columns` columns
/// already is taken cell for cell (settled under its rule, blank columns
/// added on the right), margins and all, so that a mask the forge wrote
/// comes back as it was; any other is trimmed of its margins and scaled to
/// that size.
Drawing DrawingAtSize(const Drawing& drawing, size_t rows, size_t columns);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_PICTURE_BOX_H_
