#include "drawing/picture_box.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "drawing/cell_rule.h"
#include "drawing/summed_area.h"

namespace portrait {

namespace {

// How far from the box's rows, and from the columns of the drawing's
// proportions, sizes are tried.
constexpr size_t kMoreRowsTried = 24;
constexpr size_t kColumnsTried = 8;

// `drawing` with blank columns added on the right up to `columns`.
Drawing Widened(const Drawing& drawing, size_t columns) {
  Drawing wide = drawing;
  wide.columns = columns;
  wide.coverage.assign(drawing.rows * columns, 0);
  for (size_t r = 0; r < drawing.rows; ++r)
    for (size_t c = 0; c < drawing.columns; ++c)
      wide.coverage[r * columns + c] = drawing.At(r, c);
  return wide;
}

}  // namespace

Drawing DrawingAtSize(const Drawing& drawing, size_t rows, size_t columns) {
  if (drawing.rows == rows && drawing.columns <= columns)
    return Widened(Settled(drawing), columns);
  Drawing trimmed = Trimmed(drawing);
  trimmed.name = drawing.name;
  return Scaled(trimmed, rows, columns);
}

size_t CutBlankRows(Mask* mask) {
  std::vector<std::vector<Run>>& all = mask->rows;
  while (!all.empty() && all.back().empty())
    all.pop_back();
  size_t top = 0;
  while (top < all.size() && all[top].empty())
    ++top;
  all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(top));
  return top;
}

PrintedBox BoxOfPrinted(const std::string& printed) {
  PrintedBox box;
  size_t begin = 0;
  while (begin < printed.size()) {
    size_t end = printed.find('\n', begin);
    if (end == std::string::npos)
      end = printed.size();
    size_t length = end - begin;
    if (length > 0 && printed[end - 1] == '\\')
      --length;
    box.columns = std::max(box.columns, length);
    ++box.rows;
    begin = end + 1;
  }
  return box;
}

Drawing DrawingUnder(const Drawing& drawing, PrintedBox box) {
  const Drawing trimmed = Trimmed(drawing);
  if (box.rows == 0 || box.columns == 0 || trimmed.rows == 0)
    return Scaled(trimmed, box.rows, box.columns);
  const SummedArea table(trimmed);
  // The box itself, when scaling to it cuts no row.
  {
    Mask cells = table.MaskAt(box.rows, box.columns);
    if (CutBlankRows(&cells) == 0 && cells.rows.size() == box.rows)
      return Scaled(trimmed, box.rows, box.columns);
  }
  // Else the fewest rows whose cells give the box (no row cut, when that can
  // be), at the columns nearest the proportions.
  size_t best_rows = 0, best_columns = 0, best_off = SIZE_MAX, best_top = 0;
  for (size_t rows = box.rows;
       rows <= box.rows + kMoreRowsTried && best_rows == 0; ++rows) {
    const size_t natural = ColumnsFor(trimmed, rows);
    for (size_t c = box.columns; c <= box.columns + kColumnsTried; ++c) {
      const size_t off = c > natural ? c - natural : natural - c;
      if (off >= best_off)
        continue;
      Mask cells = table.MaskAt(rows, c);
      const size_t top = CutBlankRows(&cells);
      if (cells.rows.size() == box.rows && cells.Width() == box.columns) {
        best_rows = rows;
        best_columns = c;
        best_off = off;
        best_top = top;
      }
    }
  }
  if (best_rows == 0)
    return Scaled(trimmed, box.rows, box.columns);
  Drawing at = Scaled(trimmed, best_rows, best_columns);
  at.coverage.erase(at.coverage.begin(),
                    at.coverage.begin() +
                        static_cast<std::ptrdiff_t>(best_top * best_columns));
  at.coverage.resize(box.rows * best_columns);
  at.rows = box.rows;
  return at;
}

}  // namespace portrait
