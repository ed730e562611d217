#include "make/sizing.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace portrait {

namespace {

// The fewest rows a picture has: the two directive rows and one of text.
constexpr size_t kFewestRows = 3;
// How far from the proportional width the columns may go to end the text on
// the last row, as a share of it (1 in kNarrowing), and how many rows more
// than the fewest may be tried for it.
constexpr size_t kNarrowing = 8;
constexpr size_t kMoreRows = 3;

// How the text takes the drawing at one size.
struct Trial {
  size_t rows = 0, columns = 0;  // the size tried
  Mask mask;
  Fit fit;
  bool fits = false;     // the text ends inside the mask
  bool on_last = false;  // ... on its last row
};

Trial TryAt(const StreamFitter& fitter, const Drawing& drawing, size_t rows,
            size_t columns) {
  Trial t;
  t.rows = rows;
  t.columns = columns;
  t.mask = MaskOf(Scaled(drawing, rows, columns));
  std::string why;
  t.fits = fitter.Fit(t.mask, &t.fit, &why);
  t.on_last = t.fits && t.fit.rows_used == rows;
  return t;
}

// Filled cells of `shape` scaled to `rows` rows in its proportions, its
// rule applied.
size_t CellsAt(const Drawing& shape, size_t rows);

// The cells of `shape` at its own size, its rule's threshold applied; a
// dithered shape fills cells in proportion to its coverage.
double CellsAtOwnSize(const Drawing& shape) {
  uint64_t cells = 0;
  for (uint16_t c : shape.coverage)
    cells +=
        shape.rule.dither ? c : (c >= shape.rule.threshold ? kFullCover : 0);
  return static_cast<double>(cells) / kFullCover;
}

// The rows at which the cells of `shape` would about hold `need`
// characters, as a start for the search of the size: cells grow with the
// square of the scale. An outline grows more slowly, so its cells are
// counted at two sizes, and the growth between them says how far to go.
// False when the shape has no filled cell.
bool StartingRows(const Drawing& shape, double need, size_t* rows) {
  const double cells = CellsAtOwnSize(shape);
  if (cells < 1)
    return false;
  const double guess =
      static_cast<double>(shape.rows) * std::sqrt(need / cells);
  *rows = static_cast<size_t>(std::lround(guess));
  if (shape.rule.outline == 0)
    return true;
  const size_t at = std::max(kFewestRows, *rows);
  const double first = static_cast<double>(CellsAt(shape, at));
  const double second = static_cast<double>(CellsAt(shape, 2 * at));
  if (first == 0 || second == 0) {
    *rows = 2 * at;
    return true;
  }
  // Cells grow as rows to the power `growth`, between 1 and 2.
  const double growth = std::clamp(std::log2(second / first), 1.0, 2.0);
  *rows = static_cast<size_t>(std::lround(
      static_cast<double>(at) * std::pow(need / first, 1.0 / growth)));
  return true;
}

size_t CellsAt(const Drawing& shape, size_t rows) {
  return Scaled(shape, rows, ColumnsFor(shape, rows)).Cells();
}

}  // namespace

bool SizeToFill(const StreamFitter& fitter, const Drawing& drawing, Mask* mask,
                std::string* err, Drawing* sized) {
  {
    Fit fit;
    std::string why;
    Mask own = MaskOf(drawing);
    if (fitter.Fit(own, &fit, &why) && fit.rows_used == own.rows.size()) {
      *mask = std::move(own);
      if (sized)
        *sized = drawing;
      return true;
    }
  }
  const Drawing shape = Trimmed(drawing);
  const double need = static_cast<double>(fitter.text_size());
  size_t rows = 0;
  if (!StartingRows(shape, need, &rows)) {
    *err = fmt::format("{}: the drawing has no filled cells", drawing.name);
    return false;
  }
  rows = std::max(rows, kFewestRows);
  const size_t most = 4 * rows + kFewestRows;
  // Down while the text still fits, then up until it does.
  while (rows > kFewestRows &&
         TryAt(fitter, shape, rows - 1, ColumnsFor(shape, rows - 1)).fits)
    --rows;
  Trial best = TryAt(fitter, shape, rows, ColumnsFor(shape, rows));
  while (!best.fits && rows < most) {
    ++rows;
    best = TryAt(fitter, shape, rows, ColumnsFor(shape, rows));
  }
  if (!best.fits) {
    *err = fmt::format(
        "{}: the text fits the drawing at no size up to {} "
        "rows",
        drawing.name, most);
    return false;
  }
  // The text must end on the last row: the columns nearest the drawing's
  // proportions at which it does, at these rows or a few more.
  for (size_t more = 0; more < kMoreRows && !best.on_last; ++more) {
    const size_t at = rows + more;
    const size_t columns = ColumnsFor(shape, at);
    for (size_t step = 0; step <= 2 * (columns / kNarrowing); ++step) {
      // 0, -1, +1, -2, +2, ...
      const size_t off = (step + 1) / 2;
      if (step % 2 == 1 && off >= columns)
        continue;
      const size_t c = step % 2 == 1 ? columns - off : columns + off;
      Trial t = TryAt(fitter, shape, at, c);
      if (t.on_last) {
        best = std::move(t);
        break;
      }
    }
  }
  *mask = std::move(best.mask);
  if (sized) {
    *sized = Scaled(shape, best.rows, best.columns);
    sized->name = drawing.name;
  }
  return true;
}

}  // namespace portrait
