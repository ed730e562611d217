#include "drawing/summed_area.h"

#include <utility>

namespace portrait {

SummedArea::SummedArea(const Drawing& drawing)
    : rows_(drawing.rows), columns_(drawing.columns) {
  shape_.name = drawing.name;
  shape_.rows = drawing.rows;
  shape_.columns = drawing.columns;
  shape_.rule = drawing.rule;
  const size_t stride = columns_ + 1;
  sums_.assign((rows_ + 1) * stride, 0);
  for (size_t r = 0; r < rows_; ++r) {
    uint64_t row = 0;
    const uint16_t* in = drawing.coverage.data() + r * columns_;
    const uint64_t* above = sums_.data() + r * stride;
    uint64_t* out = sums_.data() + (r + 1) * stride;
    for (size_t c = 0; c < columns_; ++c) {
      row += in[c];
      out[c + 1] = above[c + 1] + row;
    }
  }
}

namespace {

// Where a line across the drawing at `at` units falls, in units of 1 / `to`
// of a cell: in cell `cell`, `part` units into it.
struct Place {
  uint64_t cell = 0, part = 0;
};

// The places of the `count` + 1 lines between `count` new cells along a
// side of `from` old cells, each new cell `from` units long.
std::vector<Place> Places(uint64_t from, uint64_t count) {
  std::vector<Place> places(count + 1);
  for (uint64_t k = 0; k <= count; ++k)
    places[k] = Place{k * from / count, k * from % count};
  return places;
}

}  // namespace

uint64_t SummedArea::Integral(uint64_t q, uint64_t r, uint64_t p, uint64_t s,
                              uint64_t to_rows, uint64_t to_columns) const {
  // Whole cells above row q and left of column p, then the part of row q
  // (r units tall), of column p (s units wide) and of the corner cell.
  const size_t stride = columns_ + 1;
  const uint64_t* at = sums_.data() + q * stride + p;
  uint64_t sum = at[0] * to_rows * to_columns;
  if (r != 0) {
    const uint64_t* below = at + stride;
    sum += r * to_columns * (below[0] - at[0]);
    if (s != 0)
      sum += r * s * (below[1] - below[0] - at[1] + at[0]);
  }
  if (s != 0)
    sum += s * to_rows * (at[1] - at[0]);
  return sum;
}

Drawing SummedArea::Scaled(size_t rows, size_t columns) const {
  if (rows == 0 || columns == 0 || rows_ == 0 || columns_ == 0) {
    Drawing empty;  // scales to blank cells, as Scaled does
    empty.name = shape_.name;
    empty.rule = shape_.rule;
    return portrait::Scaled(empty, rows, columns);
  }
  Drawing scaled;
  scaled.name = shape_.name;
  scaled.rule = shape_.rule;
  scaled.rows = rows;
  scaled.columns = columns;
  scaled.coverage.resize(rows * columns);
  // New cell (i, j) spans rows [i * rows_, (i + 1) * rows_) and columns
  // [j * columns_, (j + 1) * columns_) in units where an old cell is rows x
  // columns; its coverage is the sum over it divided by the old area.
  const uint64_t area = uint64_t{rows_} * columns_;
  const std::vector<Place> down = Places(rows_, rows);
  const std::vector<Place> across = Places(columns_, columns);
  std::vector<uint64_t> top(columns + 1), bottom(columns + 1);
  for (size_t j = 0; j <= columns; ++j)
    top[j] = Integral(0, 0, across[j].cell, across[j].part, rows, columns);
  for (size_t i = 0; i < rows; ++i) {
    const Place& line = down[i + 1];
    for (size_t j = 0; j <= columns; ++j)
      bottom[j] = Integral(line.cell, line.part, across[j].cell, across[j].part,
                           rows, columns);
    uint16_t* out = scaled.coverage.data() + i * columns;
    for (size_t j = 0; j < columns; ++j) {
      const uint64_t sum = bottom[j + 1] - bottom[j] - top[j + 1] + top[j];
      out[j] = static_cast<uint16_t>((sum + area / 2) / area);
    }
    std::swap(top, bottom);
  }
  return Settled(std::move(scaled));
}

}  // namespace portrait
