#include "drawing/summed_area.h"

#include <utility>

namespace portrait {

SummedArea::SummedArea(const Drawing& drawing)
    : rows_(drawing.rows), columns_(drawing.columns) {
  shape_.name = drawing.name;
  shape_.rows = drawing.rows;
  shape_.columns = drawing.columns;
  shape_.rule = drawing.rule;
  // Row after row, each made as it is summed. The sizes are read into
  // locals: the stores into the sums could otherwise stand for them.
  const size_t rows = rows_, columns = columns_, stride = columns + 1;
  sums_.reserve((rows + 1) * stride);
  sums_.resize(stride, 0);
  for (size_t r = 0; r < rows; ++r) {
    uint64_t row = 0;
    const uint16_t* in = drawing.coverage.data() + r * columns;
    sums_.resize(sums_.size() + stride, 0);
    const uint64_t* above = sums_.data() + r * stride;
    uint64_t* out = sums_.data() + (r + 1) * stride;
    for (size_t c = 0; c < columns; ++c) {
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
  // to_rows * above + r * (below - above), with one product fewer.
  const uint64_t upper = to_rows - r;
  auto edge = [&](uint64_t p) { return upper * above[p] + r * below[p]; };
  for (size_t j = 0; j < across.size(); ++j) {
    const uint64_t p = across[j].cell, s = across[j].part;
    const uint64_t left = edge(p);
    (*out)[j] = to_columns * left + (s != 0 ? s * (edge(p + 1) - left) : 0);
  }
}

const uint64_t* SummedArea::Bands(uint64_t to_rows) const {
  if (band_rows_ == to_rows)
    return bands_.get();
  // The integral above a line `r` units into old row `q`, at the edge of
  // each old column: linear between the rows of sums it lies between.
  const size_t stride = columns_ + 1;
  const std::vector<SummedArea::Place> down = Places(rows_, to_rows);
  std::vector<uint64_t> top(stride);  // the line above the band
  if (bands_room_ < to_rows * stride) {
    bands_room_ = to_rows * stride;
    bands_.reset(new uint64_t[bands_room_]);
  }
  for (size_t i = 0; i <= to_rows; ++i) {
    const uint64_t* above = sums_.data() + down[i].cell * stride;
    const uint64_t* below = down[i].part != 0 ? above + stride : above;
    const uint64_t r = down[i].part, upper = to_rows - r;
    uint64_t* band = i != 0 ? bands_.get() + (i - 1) * stride : nullptr;
    for (size_t p = 0; p < stride; ++p) {
      const uint64_t line = upper * above[p] + r * below[p];
      if (band)
        band[p] = line - top[p];
      top[p] = line;
    }
  }
  band_rows_ = to_rows;
  return bands_.get();
}

template <typename EachRow>
void SummedArea::ForEachRow(size_t rows, size_t columns, EachRow row) const {
  // New cell (i, j) spans rows [i * rows_, (i + 1) * rows_) and columns
  // [j * columns_, (j + 1) * columns_) in units where an old cell is rows x
  // columns.
  std::vector<uint64_t> sums(columns);
  const std::vector<SummedArea::Place> across = Places(columns_, columns);
  const bool again = rows == asked_rows_;
  asked_rows_ = rows;
  if (rows != band_rows_ && !again) {
    const std::vector<SummedArea::Place> down = Places(rows_, rows);
    std::vector<uint64_t> top(columns + 1), bottom(columns + 1);
    Line(0, 0, across, rows, columns, &top);
    for (size_t i = 0; i < rows; ++i) {
      Line(down[i + 1].cell, down[i + 1].part, across, rows, columns, &bottom);
      for (size_t j = 0; j < columns; ++j)
        sums[j] = bottom[j + 1] - bottom[j] - top[j + 1] + top[j];
      row(i, sums.data());
      std::swap(top, bottom);
    }
    return;
  }
  const uint64_t* bands = Bands(rows);
  const size_t stride = columns_ + 1;
  for (size_t i = 0; i < rows; ++i) {
    // Along the band of new row i, the integral left of a place `s` units
    // into old column p adds s / columns of the column's own to its edge.
    const uint64_t* band = bands + i * stride;
    auto left_of = [&](const Place& at) {
      const uint64_t edge = band[at.cell];
      return columns * edge +
             (at.part != 0 ? at.part * (band[at.cell + 1] - edge) : 0);
    };
    uint64_t left = left_of(across[0]);
    for (size_t j = 0; j < columns; ++j) {
      const uint64_t right = left_of(across[j + 1]);
      sums[j] = right - left;
      left = right;
    }
    row(i, sums.data());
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
  // A cell's coverage is its sum divided by the old area, rounded.
  const uint64_t area = uint64_t{rows_} * columns_;
  ForEachRow(rows, columns, [&](size_t i, const uint64_t* sums) {
    uint16_t* out = scaled.coverage.data() + i * columns;
    for (size_t j = 0; j < columns; ++j)
      out[j] = static_cast<uint16_t>((sums[j] + area / 2) / area);
  });
  return Settled(std::move(scaled));
}

namespace {
// Runs a row of cells is given room for at once.
constexpr size_t kRunsAtOnce = 4;
}  // namespace

Mask SummedArea::MaskAt(size_t rows, size_t columns) const {
  if (!shape_.rule.Plain() || rows == 0 || columns == 0 || rows_ == 0 ||
      columns_ == 0) {
    Mask mask = MaskOf(Scaled(rows, columns));
    mask.name = shape_.name;
    return mask;
  }
  Mask mask;
  mask.name = shape_.name;
  mask.rows.resize(rows);
  // Filled from half cover once rounded: (sum + area / 2) / area >= half,
  // that is sum >= half * area - area / 2.
  const uint64_t area = uint64_t{rows_} * columns_;
  const uint64_t least = kHalfCover * area - area / 2;
  ForEachRow(rows, columns, [&](size_t i, const uint64_t* sums) {
    std::vector<Run>& runs = mask.rows[i];
    // Room for the runs at once: a row of a picture holds few.
    runs.reserve(kRunsAtOnce);
    for (size_t c = 0; c < columns;) {
      if (sums[c] < least) {
        ++c;
        continue;
      }
      const size_t begin = c;
      while (c < columns && sums[c] >= least)
        ++c;
      runs.push_back(Run{begin, c - begin});
    }
  });
  return mask;
}

}  // namespace portrait
