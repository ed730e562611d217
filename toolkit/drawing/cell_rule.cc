#include "drawing/cell_rule.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "drawing/drawing.h"
#include "drawing/tone_cells.h"

namespace portrait {

namespace {

// Filled cells, one byte a cell, row after row.
using Cells = std::vector<uint8_t>;

// The cells whose coverage reaches `threshold`.
Cells Thresholded(const Drawing& d, uint16_t threshold) {
  Cells cells(d.coverage.size());
  for (size_t i = 0; i < cells.size(); ++i)
    cells[i] = d.coverage[i] >= threshold;
  return cells;
}

// Fills, in `cells`, the blank cells a thin part crosses: coverage from two
// fifths of `threshold`, more than both neighbours along a row, a column or
// a diagonal by a quarter of its own (outside the grid counts as blank),
// and no neighbour at the threshold but the one the part runs into.
void Thin(const Drawing& d, uint16_t threshold, Cells* cells) {
  const uint32_t least = uint32_t{threshold} * 2 / 5;
  const auto at = [&](ptrdiff_t r, ptrdiff_t c) -> uint32_t {
    return r < 0 || c < 0 || static_cast<size_t>(r) >= d.rows ||
                   static_cast<size_t>(c) >= d.columns
               ? 0
               : d.coverage[static_cast<size_t>(r) * d.columns +
                            static_cast<size_t>(c)];
  };
  static constexpr int kAxes[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  for (size_t r = 0; r < d.rows; ++r)
    for (size_t c = 0; c < d.columns; ++c) {
      const size_t i = r * d.columns + c;
      const uint32_t v = d.coverage[i];
      if ((*cells)[i] || v < least)
        continue;
      const uint32_t above = v - v / 4;  // neighbours must be under this
      const ptrdiff_t y = static_cast<ptrdiff_t>(r),
                      x = static_cast<ptrdiff_t>(c);
      // Beside the shape's filled body, a faint cell is its edge, but where
      // the thin part runs into the body.
      const bool full_across =
          at(y, x - 1) >= threshold || at(y, x + 1) >= threshold;
      const bool full_down =
          at(y - 1, x) >= threshold || at(y + 1, x) >= threshold;
      for (const auto& axis : kAxes) {
        const bool upright = axis[0] == 0;  // the part runs up and down
        const bool level = axis[1] == 0;    // the part runs across
        if ((full_across && !level) || (full_down && !upright))
          continue;
        if (at(y + axis[0], x + axis[1]) < above &&
            at(y - axis[0], x - axis[1]) < above) {
          (*cells)[i] = 1;
          break;
        }
      }
    }
}

// The cells Floyd-Steinberg error diffusion fills, left to right and top to
// bottom, each cell filled from half cover of its coverage and the error
// its neighbours passed on (7/16 right, 3/16 below left, 5/16 below, 1/16
// below right). In integers, so every machine gives the same cells.
Cells Diffused(const Drawing& d) {
  const size_t n = d.columns;
  Cells cells(d.coverage.size());
  // Error carried into this row and the next, in sixteenths of coverage.
  std::vector<int64_t> here(n + 2, 0), next(n + 2, 0);
  for (size_t r = 0; r < d.rows; ++r) {
    std::fill(next.begin(), next.end(), 0);
    for (size_t c = 0; c < n; ++c) {
      const int64_t value = int64_t{16} * d.coverage[r * n + c] + here[c + 1];
      const bool filled = value >= int64_t{16} * kHalfCover;
      cells[r * n + c] = filled;
      const int64_t error = (value - (filled ? 16 * kFullCover : 0)) / 16;
      here[c + 2] += error * 7;
      next[c] += error * 3;
      next[c + 1] += error * 5;
      next[c + 2] += error;
    }
    std::swap(here, next);
  }
  return cells;
}

// The filled cells 8-connected to cell `start`, marked in `seen`.
std::vector<size_t> Component(const Cells& cells, size_t rows, size_t columns,
                              size_t start, Cells* seen) {
  std::vector<size_t> found = {start}, todo = {start};
  (*seen)[start] = 1;
  while (!todo.empty()) {
    const size_t at = todo.back();
    todo.pop_back();
    const size_t r = at / columns, c = at % columns;
    for (size_t y = r > 0 ? r - 1 : r; y <= r + 1 && y < rows; ++y)
      for (size_t x = c > 0 ? c - 1 : c; x <= c + 1 && x < columns; ++x) {
        const size_t i = y * columns + x;
        if (cells[i] && !(*seen)[i]) {
          (*seen)[i] = 1;
          found.push_back(i);
          todo.push_back(i);
        }
      }
  }
  return found;
}

// The smallest shape that counts as more than a speck, in cells.
constexpr size_t kSpeck = 3;

// Clears every group of fewer than kSpeck 8-connected filled cells, then
// fills every blank cell whose four neighbours are filled.
void Tidy(size_t rows, size_t columns, Cells* cells) {
  Cells seen(cells->size(), 0);
  for (size_t i = 0; i < cells->size(); ++i) {
    if (!(*cells)[i] || seen[i])
      continue;
    const std::vector<size_t> group =
        Component(*cells, rows, columns, i, &seen);
    if (group.size() < kSpeck)
      for (size_t j : group)
        (*cells)[j] = 0;
  }
  const Cells before = *cells;
  for (size_t r = 1; r + 1 < rows; ++r)
    for (size_t c = 1; c + 1 < columns; ++c) {
      const size_t i = r * columns + c;
      if (!before[i] && before[i - 1] && before[i + 1] && before[i - columns] &&
          before[i + columns])
        (*cells)[i] = 1;
    }
}

// Keeps only the filled cells at most `thickness` cells (8-connected steps)
// from a blank cell or the grid's edge.
void Outline(size_t rows, size_t columns, size_t thickness, Cells* cells) {
  // The inside shrinks by one cell each step: a cell stays inside while its
  // eight neighbours are inside too.
  Cells inside = *cells;
  for (size_t step = 0; step < thickness; ++step) {
    const Cells before = inside;
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < columns; ++c) {
        const size_t i = r * columns + c;
        if (!before[i])
          continue;
        bool all = r > 0 && c > 0 && r + 1 < rows && c + 1 < columns;
        for (size_t y = r - 1; all && y <= r + 1; ++y)
          for (size_t x = c - 1; all && x <= c + 1; ++x)
            all = before[y * columns + x] != 0;
        inside[i] = all;
      }
  }
  for (size_t i = 0; i < cells->size(); ++i)
    if (inside[i])
      (*cells)[i] = 0;
}

// The middle of the longest run of filled cells in `row`, or `columns`
// when it has none.
size_t MiddleOfLongestRun(Cells::const_iterator row, size_t columns) {
  size_t best = columns, best_length = 0;
  for (size_t c = 0; c < columns;) {
    if (!row[static_cast<std::ptrdiff_t>(c)]) {
      ++c;
      continue;
    }
    const size_t begin = c;
    while (c < columns && row[static_cast<std::ptrdiff_t>(c)])
      ++c;
    if (c - begin > best_length) {
      best_length = c - begin;
      best = begin + (c - begin - 1) / 2;
    }
  }
  return best;
}

// Fills, in each blank row between the first and the last rows that have a
// filled cell, the cell under the middle of the longest run of the row
// above: the thread goes on down from the part it leaves.
void Thread(size_t rows, size_t columns, Cells* cells) {
  size_t last = rows;  // the last row with a filled cell
  for (size_t r = rows; r-- > 0 && last == rows;)
    if (MiddleOfLongestRun(
            cells->cbegin() + static_cast<std::ptrdiff_t>(r * columns),
            columns) < columns)
      last = r;
  size_t middle = columns;  // under the row above; none above yet
  for (size_t r = 0; r < last; ++r) {
    const auto row = cells->begin() + static_cast<std::ptrdiff_t>(r * columns);
    const size_t here = MiddleOfLongestRun(row, columns);
    if (here < columns)
      middle = here;
    else if (middle < columns)
      row[static_cast<std::ptrdiff_t>(middle)] = 1;
  }
}

// Coverage mapped so that `threshold` becomes kHalfCover, below and above it
// in proportion.
uint16_t Rescaled(uint16_t coverage, uint16_t threshold) {
  if (threshold == 0)
    return static_cast<uint16_t>(kHalfCover + coverage / 2);
  if (coverage < threshold)
    return static_cast<uint16_t>(uint32_t{coverage} * kHalfCover / threshold);
  if (threshold >= kFullCover)
    return kFullCover;
  return static_cast<uint16_t>(kHalfCover + (uint32_t{coverage} - threshold) *
                                                (kFullCover - kHalfCover) /
                                                (kFullCover - threshold));
}

}  // namespace

Drawing Settled(Drawing drawing) {
  const CellRule rule = drawing.rule;
  if (rule.Plain())
    return drawing;
  drawing.rule = CellRule{};
  if (rule.tone) {
    const Cells cells = ToneCells(drawing, rule.run_price);
    for (size_t i = 0; i < cells.size(); ++i)
      drawing.coverage[i] = cells[i] ? kFullCover : 0;
    return drawing;
  }
  const uint16_t threshold = rule.dither ? kHalfCover : rule.threshold;
  const Cells plain = Thresholded(drawing, threshold);
  const Cells first = rule.dither ? Diffused(drawing) : plain;
  Cells cells = first;
  if (rule.thin && !rule.dither)
    Thin(drawing, threshold, &cells);
  if (rule.tidy)
    Tidy(drawing.rows, drawing.columns, &cells);
  if (rule.outline > 0)
    Outline(drawing.rows, drawing.columns, rule.outline, &cells);
  if (rule.thread)
    Thread(drawing.rows, drawing.columns, &cells);
  for (size_t i = 0; i < cells.size(); ++i) {
    uint16_t& coverage = drawing.coverage[i];
    coverage = Rescaled(coverage, threshold);
    if (cells[i] == plain[i])
      continue;
    // A cell error diffusion turned is still about as sure as its coverage
    // says; one that tidying or an outline turned is decided.
    if (cells[i] == first[i])
      coverage = cells[i] ? kHalfCover : kHalfCover - 1;
    else
      coverage = cells[i] ? kFullCover : 0;
  }
  return drawing;
}

}  // namespace portrait
