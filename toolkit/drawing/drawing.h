// A drawing: a shape as how much of each character cell it covers, which the
// forge scales to a picture's size. A mask gives a drawing and a drawing
// gives back a mask; apart from those two conversions a drawing knows
// nothing of masks, so other sources of shapes can produce drawings too.
#ifndef PORTRAIT_DRAWING_DRAWING_H_
#define PORTRAIT_DRAWING_DRAWING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/cell_rule.h"
#include "drawing/mask.h"

namespace portrait {

/// A shape as the coverage of each character cell, row by row.
struct Drawing {
  std::string name;  ///< where it came from, for messages
  size_t rows = 0;
  size_t columns = 0;
  std::vector<uint16_t> coverage;  ///< rows * columns, row after row
  /// How the cells are filled once scaled. Filled and Cells read the plain
  /// rule: a drawing with another is read through Scaled or MaskOf, which
  /// apply it and give a drawing of the plain rule.
  CellRule rule;

  /// The coverage of a cell; 0 outside the grid.
  uint16_t At(size_t row, size_t column) const {
    return row < rows && column < columns ? coverage[row * columns + column]
                                          : 0;
  }
  /// Whether the cell counts as filled: At >= kHalfCover.
  bool Filled(size_t row, size_t column) const {
    return At(row, column) >= kHalfCover;
  }
  /// Number of cells that are Filled.
  size_t Cells() const;
};

/// How many of `coverage` are at least `level`.
size_t CountAtLeast(const std::vector<uint16_t>& coverage, uint16_t level);

/// The drawing of a mask: kFullCover in its cells, 0 elsewhere; as wide as
/// its widest row and with as many rows as it has.
Drawing DrawingOf(const Mask& mask);

/// The drawing without its empty margins (rows and columns of coverage 0 all
/// along), under its rule; a drawing with no coverage at all becomes empty
/// (0 x 0).
Drawing Trimmed(const Drawing& drawing);

/// Whether Trimmed has margins to take: a row or column at an edge blank
/// all along. An empty drawing has none.
bool HasMargins(const Drawing& drawing);

/// The drawing, under its rule, cut to the cells its rule fills at this
/// size: margins that hold only specks go with the empty ones.
Drawing TrimmedToFilled(const Drawing& drawing);

/// The drawing scaled to `rows` x `columns` by area averaging: each new
/// cell's coverage is the area-weighted mean of the old cells it overlaps,
/// rounded to nearest with halves up. The arithmetic is exact and in
/// integers, so every machine gives the same numbers. Growing and shrinking
/// both work; `rows` or `columns` of 0 give an empty drawing (0 x 0), and an
/// empty drawing scales to a blank one.
///
/// The numbers stay in 64 bits while the old size H x W and the new size
/// R x C keep R * H, C * W and kFullCover * H * W below 2^64: for sides up to
/// 20000 the largest is 1000 * 20000 * 20000 = 4e11, far from 1.8e19.
///
/// A drawing with a rule other than the plain one has it applied at the new
/// size (see Settled): the result is of the plain rule.
Drawing Scaled(const Drawing& drawing, size_t rows, size_t columns);

/// The mask of the cells that are Filled, under the drawing's name, the
/// drawing's rule applied at its size; blank rows stay as empty rows, those
/// at the end too.
Mask MaskOf(const Drawing& drawing);

/// The columns that keep the proportions of `drawing` at `rows` rows.
size_t ColumnsFor(const Drawing& drawing, size_t rows);

/// The rows that keep the proportions of `drawing` at `columns` columns.
size_t RowsFor(const Drawing& drawing, size_t columns);

/// Number of cells where `mask` and the drawing's filled cells differ.
size_t CellsChanged(const Mask& mask, const Drawing& drawing);

/// How much `mask` and the drawing's filled cells overlap: cells in both
/// over cells in either, as a percentage (100 when both are empty).
double Overlap(const Mask& mask, const Drawing& drawing);

/// Overlap of the cells a printed picture `text` fills (every character but
/// a space) with the drawing's; a text no mask can be read from (a tab)
/// fills none.
double PrintedOverlap(const std::string& text, const Drawing& drawing);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_DRAWING_H_
