#include "images/image_mask.h"

#include <fmt/core.h>

#include <algorithm>

#include "drawing/drawing.h"
#include "images/drawing_file.h"

namespace portrait {

bool MaskOfImage(const Image& image, const ShapeOptions& options,
                 size_t columns, size_t rows, ImageMask* made,
                 Failure* failure) {
  // Detail enough for the cells asked: at least twice as many on each side.
  const size_t most =
      std::max(kImageDrawingColumns, 2 * std::max(columns, rows));
  Drawing drawing;
  if (!DrawingOfImage(image, options, most, &drawing, &made->found, failure))
    return false;
  if (columns == 0)
    columns = ColumnsFor(drawing, rows);
  else
    rows = RowsFor(drawing, columns);
  if (columns > kMostMaskSide || rows > kMostMaskSide) {
    *failure = RuleFailure(
        fmt::format("{}: the mask would be {} x {} cells; the most is {} "
                    "a side",
                    image.name, rows, columns, kMostMaskSide));
    return false;
  }
  made->mask = MaskOf(Scaled(drawing, rows, columns));
  made->mask.name = image.name;
  if (made->mask.Cells() == 0) {
    *failure = RuleFailure(
        fmt::format("{}: the shape fills no cell at {} x {} cells: its "
                    "parts are specks at that size",
                    image.name, rows, columns));
    return false;
  }
  // The cells the shape covers to the share asked (or, dithered, as error
  // diffusion fills them), without tidying, outline or thread, are what
  // the mask is measured against.
  Drawing covered = drawing;
  covered.rule = CellRule{.threshold = drawing.rule.threshold,
                          .dither = drawing.rule.dither};
  made->overlap = Overlap(made->mask, Scaled(covered, rows, columns));
  return true;
}

}  // namespace portrait
