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

// The places of the `count` + 1 lines between `count` new cells along a
// side of `from` old cells, each new cell `from` units long.
std::vector<SummedArea::Place> Places(uint64_t from, uint64_t count) {
  std::vector<SummedArea::Place> places(count + 1);
  for (uint64_t k = 0; k <= count; ++k)
    places[k] = SummedArea::Place{k * from / count, k * from % count};
  return places;
}

}  // namespace

void SummedArea::Line(uint64_t q, uint64_t r, const std::vector<Place>& across,
                      uint64_t to_rows, uint64_t to_columns,
                      std::vector<uint64_t>* out) const {
  // Along the line, the integral is linear between the old columns' edges:
  // `edge` gives it at the left edge of column p, in units of 1 / to_rows
  // of a row and one column; a part s into the column adds s / to_columns
  // of the column's own.
  const size_t stride = columns_ + 1;
  const uint64_t* above = sums_.data() + q * stride;
  const uint64_t* below = r != 0 ? above + stride : above;
  auto edge = [&](uint64_t p) {
    return to_rows * above[p] + r * (below[p] - above[p]);
  };
  for (size_t j = 0; j < across.size(); ++j) {
    const uint64_t p = across[j].cell, s = across[j].part;
    const uint64_t left = edge(p);
    (*out)[j] = to_columns * left + (s != 0 ? s * (edge(p + 1) - left) : 0);
  }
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
  const std::vector<SummedArea::Place> down = Places(rows_, rows);
  const std::vector<SummedArea::Place> across = Places(columns_, columns);
  std::vector<uint64_t> top(columns + 1), bottom(columns + 1);
  Line(0, 0, across, rows, columns, &top);
  for (size_t i = 0; i < rows; ++i) {
    Line(down[i + 1].cell, down[i + 1].part, across, rows, columns, &bottom);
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
