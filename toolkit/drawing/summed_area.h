// A drawing's coverage summed over every rectangle from its top left corner,
// so that scaling it to a size costs the cells of the result, not of the
// drawing: each new cell's area average comes from four corners.
#ifndef PORTRAIT_DRAWING_SUMMED_AREA_H_
#define PORTRAIT_DRAWING_SUMMED_AREA_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/drawing.h"

namespace portrait {

/// The summed-area table of one drawing, for scaling it again and again.
class SummedArea {
 public:
  /// Sums `drawing`'s coverage; keeps its name, size and rule.
  explicit SummedArea(const Drawing& drawing);

  /// The drawing scaled to `rows` x `columns`: cell for cell what
  /// Scaled(drawing, rows, columns) gives, its rule applied at the new size.
  Drawing Scaled(size_t rows, size_t columns) const;

  /// The filled cells of the drawing at `rows` x `columns`: MaskOf what
  /// Scaled gives, made without the scaled drawing under the plain rule.
  Mask MaskAt(size_t rows, size_t columns) const;

  /// Rows and columns of the drawing summed.
  size_t rows() const { return rows_; }
  size_t columns() const { return columns_; }
  /// The drawing's proportions, as ColumnsFor and RowsFor read them.
  const Drawing& shape() const { return shape_; }

  /// Where a line between new cells falls along a side: in old cell
  /// `cell`, `part` units into it (a cell being as many units as the new
  /// side has cells).
  struct Place {
    uint64_t cell = 0, part = 0;
  };

 private:
  // The integral of the coverage above the line `r` units into row `q`
  // and left of each place of `across`, into `out`, in units of 1 /
  // (to_rows * to_columns) of a cell, modulo 2^64: the difference of four
  // of them is a new cell's exact sum, which is far below 2^64.
  void Line(uint64_t q, uint64_t r, const std::vector<Place>& across,
            uint64_t to_rows, uint64_t to_columns,
            std::vector<uint64_t>* out) const;

  // For each of `to_rows` new rows, the integral of the coverage between
  // its top and bottom lines left of each old column's edge, in units of
  // 1 / to_rows of a row and one column, modulo 2^64: along a new row it
  // is linear between these edges, so any columns at these rows cost two
  // products a cell. Kept for the rows asked last.
  const uint64_t* Bands(uint64_t to_rows) const;

  // Calls `row(i, sums)` for each new row i of `rows` x `columns`, with the
  // `columns` sums of its cells in units of 1 / (rows_ * columns_) of a
  // cell's cover: their area averages times rows_ * columns_.
  template <typename EachRow>
  void ForEachRow(size_t rows, size_t columns, EachRow row) const;

  size_t rows_ = 0, columns_ = 0;
  // (rows_ + 1) x (columns_ + 1) sums: entry (r, c) holds the coverage of
  // the rows above r and the columns left of c.
  std::vector<uint64_t> sums_;
  Drawing shape_;  // the drawing's name, size and rule, with no coverage
  // Bands(band_rows_): to_rows x (columns_ + 1) integrals. They cost the
  // old columns at every new row, so they are made only for rows asked
  // twice running (`asked_rows_`, the rows of the size scaled last), as
  // the columns are searched at the same rows; else lines along the new
  // columns alone cost less.
  mutable uint64_t band_rows_ = 0, asked_rows_ = 0;
  // Room for `bands_room_` integrals, left unset when made: each is
  // written before it is read, so none is cleared first.
  mutable std::unique_ptr<uint64_t[]> bands_;
  mutable size_t bands_room_ = 0;
};

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_SUMMED_AREA_H_
