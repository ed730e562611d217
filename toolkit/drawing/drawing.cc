#include "drawing/drawing.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace portrait {

size_t Drawing::Cells() const { return CountAtLeast(coverage, kHalfCover); }

size_t CountAtLeast(const std::vector<uint16_t>& coverage, uint16_t level) {
  // Counted in parts short enough for a 16-bit count, without a branch: the
  // compiler then counts many values at once.
  constexpr size_t kPart = UINT16_MAX;
  size_t count = 0;
  for (size_t at = 0; at < coverage.size();) {
    const size_t end = std::min(coverage.size(), at + kPart);
    uint16_t part = 0;
    for (; at < end; ++at)
      part += coverage[at] >= level;
    count += part;
  }
  return count;
}

namespace {

// rows * columns, or the largest size when the product does not fit: a grid
// too big to count is then refused by the vector as one too big to hold,
// instead of getting a wrapped-around smaller size.
size_t GridCells(size_t rows, size_t columns) {
  if (columns != 0 && rows > SIZE_MAX / columns)
    return SIZE_MAX;
  return rows * columns;
}

// A drawing of `rows` x `columns` cells with room made for its coverage but
// none given yet; empty (0 x 0) when either is 0.
Drawing Unfilled(const std::string& name, size_t rows, size_t columns,
                 const CellRule& rule) {
  Drawing drawing;
  drawing.name = name;
  drawing.rule = rule;
  if (rows == 0 || columns == 0)
    return drawing;
  drawing.rows = rows;
  drawing.columns = columns;
  drawing.coverage.reserve(GridCells(rows, columns));
  return drawing;
}

// A drawing of `rows` x `columns` blank cells; empty (0 x 0) when either is 0.
Drawing Blank(const std::string& name, size_t rows, size_t columns,
              const CellRule& rule = {}) {
  Drawing drawing = Unfilled(name, rows, columns, rule);
  drawing.coverage.assign(GridCells(drawing.rows, drawing.columns), 0);
  return drawing;
}

// The `rows` x `columns` part of `drawing` from row `top`, column `left`.
Drawing Crop(const Drawing& drawing, size_t top, size_t left, size_t rows,
             size_t columns) {
  Drawing part = Unfilled(drawing.name, rows, columns, drawing.rule);
  for (size_t r = 0; r < part.rows; ++r) {
    const auto from =
        drawing.coverage.begin() + (top + r) * drawing.columns + left;
    part.coverage.insert(part.coverage.end(), from, from + part.columns);
  }
  return part;
}

// One old cell's part in a new one along a side: the old cell's index and
// the length they share.
struct Share {
  size_t from = 0;
  uint64_t length = 0;
};

// For each of `to` new cells along a side of `from` old cells, the old cells
// it overlaps. Lengths are in units of 1 / (from * to) of the side, so every
// overlap is a whole number: new cell i spans [i * from, (i + 1) * from),
// old cell k spans [k * to, (k + 1) * to), and a new cell's lengths sum to
// `from`.
std::vector<std::vector<Share>> Shares(uint64_t from, uint64_t to) {
  std::vector<std::vector<Share>> shares(to);
  for (uint64_t i = 0; i < to; ++i) {
    const uint64_t begin = i * from;
    const uint64_t end = begin + from;
    for (uint64_t k = begin / to; k < from && k * to < end; ++k) {
      const uint64_t length =
          std::min(end, (k + 1) * to) - std::max(begin, k * to);
      shares[i].push_back(Share{static_cast<size_t>(k), length});
    }
  }
  return shares;
}

// The old drawing's rows summed into each new row, weighted by their shares:
// one sum for each new row and old column, row after row.
std::vector<uint64_t> SumRows(const Drawing& drawing,
                              const std::vector<std::vector<Share>>& rows) {
  const size_t width = drawing.columns;
  std::vector<uint64_t> sums(GridCells(rows.size(), width), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    uint64_t* out = sums.data() + i * width;
    for (const Share& share : rows[i]) {
      const uint16_t* in = drawing.coverage.data() + share.from * width;
      for (size_t x = 0; x < width; ++x)
        out[x] += in[x] * share.length;
    }
  }
  return sums;
}

}  // namespace

Drawing DrawingOf(const Mask& mask) {
  Drawing drawing = Unfilled(mask.name, mask.rows.size(), mask.Width(), {});
  std::vector<uint16_t>& coverage = drawing.coverage;
  for (size_t r = 0; r < drawing.rows; ++r) {
    // Row by row, blank and then filled, so that no cell is written long
    // before it is filled.
    coverage.resize(coverage.size() + drawing.columns, 0);
    const auto row =
        coverage.end() - static_cast<std::ptrdiff_t>(drawing.columns);
    for (const Run& run : mask.rows[r]) {
      // Width() goes by each row's last run: one out of order is cut at the
      // edge rather than written past it.
      const size_t begin = std::min(run.column, drawing.columns);
      const size_t length = std::min(run.length, drawing.columns - begin);
      std::fill(row + begin, row + begin + length, kFullCover);
    }
  }
  return drawing;
}

namespace {

// Whether row `r` of `drawing` has a cell of coverage from `least` up.
bool RowReaches(const Drawing& drawing, size_t r, uint16_t least) {
  const uint16_t* row = drawing.coverage.data() + r * drawing.columns;
  return std::any_of(row, row + drawing.columns,
                     [least](uint16_t c) { return c >= least; });
}

// `drawing` cut to the rows and columns where `guide`, of the same size,
// has coverage from `least` up; empty when it has none.
Drawing CutTo(const Drawing& drawing, const Drawing& guide, uint16_t least) {
  size_t top = 0, bottom = guide.rows;
  while (top < bottom && !RowReaches(guide, top, least))
    ++top;
  if (top == bottom)
    return Blank(drawing.name, 0, 0, drawing.rule);
  while (!RowReaches(guide, bottom - 1, least))
    --bottom;
  // Each row between is read only outside the columns found so far: within
  // them it cannot widen them.
  size_t left = guide.columns, right = 0;
  const auto reaches = [least](uint16_t c) { return c >= least; };
  for (size_t r = top; r < bottom; ++r) {
    const uint16_t* row = guide.coverage.data() + r * guide.columns;
    left = static_cast<size_t>(std::find_if(row, row + left, reaches) - row);
    // From the right edge in: the column after the last cell, or the edge
    // the search stops at, which the first row's cell puts past `left`.
    const auto last = std::find_if(
        std::make_reverse_iterator(row + guide.columns),
        std::make_reverse_iterator(row + std::max(left, right)), reaches);
    right = static_cast<size_t>(last.base() - row);
  }
  return Crop(drawing, top, left, bottom - top, right - left);
}

}  // namespace

Drawing Trimmed(const Drawing& drawing) { return CutTo(drawing, drawing, 1); }

bool HasMargins(const Drawing& drawing) {
  if (drawing.rows == 0 || drawing.columns == 0)
    return false;
  const auto column_blank = [&](size_t c) {
    for (size_t r = 0; r < drawing.rows; ++r)
      if (drawing.coverage[r * drawing.columns + c] != 0)
        return false;
    return true;
  };
  return !RowReaches(drawing, 0, 1) ||
         !RowReaches(drawing, drawing.rows - 1, 1) || column_blank(0) ||
         column_blank(drawing.columns - 1);
}

Drawing TrimmedToFilled(const Drawing& drawing) {
  // An outline and a thread keep to the bounds of the cells they start
  // from: the bounds need neither.
  Drawing guide = drawing;
  guide.rule.outline = 0;
  guide.rule.thread = false;
  return CutTo(drawing, Settled(std::move(guide)), kHalfCover);
}

Drawing Scaled(const Drawing& drawing, size_t rows, size_t columns) {
  Drawing scaled = Blank(drawing.name, rows, columns, drawing.rule);
  if (scaled.rows == 0 || drawing.rows == 0 || drawing.columns == 0)
    return Settled(std::move(scaled));
  const std::vector<uint64_t> sums =
      SumRows(drawing, Shares(drawing.rows, scaled.rows));
  const std::vector<std::vector<Share>> across =
      Shares(drawing.columns, scaled.columns);
  // The shares of a new cell cover rows x columns of the old area in all.
  const uint64_t area = uint64_t{drawing.rows} * drawing.columns;
  for (size_t i = 0; i < scaled.rows; ++i) {
    const uint64_t* row = sums.data() + i * drawing.columns;
    for (size_t j = 0; j < scaled.columns; ++j) {
      uint64_t sum = 0;
      for (const Share& share : across[j])
        sum += row[share.from] * share.length;
      scaled.coverage[i * scaled.columns + j] =
          static_cast<uint16_t>((sum + area / 2) / area);
    }
  }
  return Settled(std::move(scaled));
}

namespace {
// Runs a row of a mask is made room for at once: a row of a picture holds
// few, and growing one run at a time allocates for each.
constexpr size_t kRunsReserved = 4;
}  // namespace

Mask MaskOf(const Drawing& given) {
  if (!given.rule.Plain())
    return MaskOf(Settled(given));
  const Drawing& drawing = given;
  Mask mask;
  mask.name = drawing.name;
  mask.rows.resize(drawing.rows);
  for (size_t r = 0; r < drawing.rows; ++r) {
    const uint16_t* row = drawing.coverage.data() + r * drawing.columns;
    const uint16_t* end = row + drawing.columns;
    std::vector<Run>& runs = mask.rows[r];
    runs.reserve(kRunsReserved);
    const auto filled = [](uint16_t c) { return c >= kHalfCover; };
    for (const uint16_t* at = std::find_if(row, end, filled); at != end;) {
      const uint16_t* after = std::find_if_not(at, end, filled);
      runs.push_back(
          Run{static_cast<size_t>(at - row), static_cast<size_t>(after - at)});
      at = std::find_if(after, end, filled);
    }
  }
  return mask;
}

namespace {

// Filled cells of a mask and a drawing laid over each other.
struct Tally {
  size_t mask = 0;     ///< filled in the mask
  size_t drawing = 0;  ///< filled in the drawing
  size_t both = 0;     ///< filled in both
};

// Counts the filled cells of `mask` and `drawing`, each cell once: a row
// of the mask is laid out as cells beside the drawing's row.
Tally Count(const Mask& mask, const Drawing& drawing) {
  Tally tally;
  tally.drawing = drawing.Cells();
  std::vector<uint8_t> cells;
  for (size_t r = 0; r < mask.rows.size(); ++r) {
    cells.clear();
    for (const Run& run : mask.rows[r]) {
      if (cells.size() < run.column + run.length)
        cells.resize(run.column + run.length, 0);
      std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(run.column),
                  run.length, 1);
    }
    for (size_t c = 0; c < cells.size(); ++c) {
      if (!cells[c])
        continue;
      ++tally.mask;
      tally.both += drawing.Filled(r, c);
    }
  }
  return tally;
}

// The share of the cells filled in either that are filled in both, in
// percent: 100 when neither fills any.
double OverlapOf(const Tally& tally) {
  const size_t either = tally.mask + tally.drawing - tally.both;
  if (either == 0)
    return 100.0;
  return 100.0 * static_cast<double>(tally.both) / static_cast<double>(either);
}

}  // namespace

size_t CellsChanged(const Mask& mask, const Drawing& drawing) {
  const Tally tally = Count(mask, drawing);
  return tally.mask + tally.drawing - 2 * tally.both;
}

double Overlap(const Mask& mask, const Drawing& drawing) {
  return OverlapOf(Count(mask, drawing));
}

double PrintedOverlap(const std::string& text, const Drawing& drawing) {
  // A printed text of one byte a cell, as every build prints, is counted
  // as it stands, cell for cell as its mask would be; any other (a byte
  // outside the printable ones, or a tab or a CR) is read as a mask. The
  // bytes are told apart without a branch, many at a time.
  unsigned char other = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    other |= static_cast<unsigned char>(u != '\n' && u - 32u > 126u - 32u);
  }
  if (other != 0) {
    Mask printed;
    Failure failure;
    if (!ParseMask(text, drawing.name, &printed, &failure))
      printed.rows.clear();
    return Overlap(printed, drawing);
  }
  Tally tally;
  tally.drawing = drawing.Cells();
  const std::string_view all(text);
  for (size_t row = 0, at = 0; at <= all.size(); ++row) {
    const size_t end = std::min(all.find('\n', at), all.size());
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    // The cells of the line over the drawing's, then those past its rows
    // or columns.
    const size_t covered =
        row < drawing.rows ? std::min(line.size(), drawing.columns) : 0;
    const uint16_t* under =
        covered > 0 ? drawing.coverage.data() + row * drawing.columns : nullptr;
    for (size_t c = 0; c < covered; ++c) {
      if (line[c] == ' ')
        continue;
      ++tally.mask;
      tally.both += under[c] >= kHalfCover;
    }
    for (size_t c = covered; c < line.size(); ++c)
      tally.mask += line[c] != ' ';
  }
  return OverlapOf(tally);
}

size_t ColumnsFor(const Drawing& drawing, size_t rows) {
  if (drawing.rows == 0)
    return 0;
  // Rounded to nearest, in whole numbers.
  return std::max<size_t>(
      1, (rows * drawing.columns * 2 + drawing.rows) / (drawing.rows * 2));
}

size_t RowsFor(const Drawing& drawing, size_t columns) {
  if (drawing.columns == 0)
    return 0;
  return std::max<size_t>(1, (columns * drawing.rows * 2 + drawing.columns) /
                                 (drawing.columns * 2));
}

}  // namespace portrait
