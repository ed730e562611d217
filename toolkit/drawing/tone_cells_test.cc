#include "drawing/tone_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawing/drawing.h"

namespace portrait {
namespace {

// A drawing of `rows` x `columns` cells, each asking for `shade` of ink,
// but for a dark band in its middle columns when `band`.
Drawing Flat(size_t rows, size_t columns, uint16_t shade, bool band = false) {
  Drawing d;
  d.rows = rows;
  d.columns = columns;
  d.coverage.assign(rows * columns, shade);
  if (band)
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = columns / 3; c < 2 * columns / 3; ++c)
        d.coverage[r * columns + c] = 1;
  return d;
}

// Runs of filled or blank cells, as the codes write them: a row's last
// blank run is not one.
size_t Runs(const std::vector<uint8_t>& cells, size_t rows, size_t columns) {
  size_t runs = 0;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* row = cells.data() + r * columns;
    size_t end = columns;
    while (end > 0 && !row[end - 1])
      --end;
    for (size_t c = 0; c < end; ++c)
      runs += c == 0 || row[c] != row[c - 1];
  }
  return runs;
}

double Share(const std::vector<uint8_t>& cells) {
  size_t filled = 0;
  for (uint8_t c : cells)
    filled += c;
  return static_cast<double>(filled) / static_cast<double>(cells.size());
}

// With no price on a run, the share of cells filled follows the shade
// asked; dearer runs take fewer of them.
TEST(ToneCells, TheShareFilledFollowsTheShadeAndRunsFollowThePrice) {
  for (const uint16_t shade : {200, 500, 800}) {
    const Drawing d = Flat(40, 60, shade);
    EXPECT_NEAR(Share(ToneCells(d, 0)), shade / 1000.0, 0.08) << shade;
  }
  const Drawing banded = Flat(30, 90, 500, true);
  size_t last = SIZE_MAX;
  for (const uint32_t price : {0u, 100'000u, 1'000'000u}) {
    const size_t runs = Runs(ToneCells(banded, price), 30, 90);
    EXPECT_LT(runs, last) << price;
    last = runs;
  }
  // The dark band stays dark at any price.
  const std::vector<uint8_t> cells = ToneCells(banded, 1'000'000);
  size_t in_band = 0;
  for (size_t r = 0; r + 1 < 30; ++r)
    for (size_t c = 35; c < 55; ++c)
      in_band += cells[r * 90 + c];
  EXPECT_EQ(in_band, 0u);
}

// A picture prints no empty row, is as wide as its drawing, and its last
// row can take the last tokens of main whole.
TEST(ToneCells, EveryRowFilledTheBoxReachedAndTheLastRowAStretch) {
  Drawing dark = Flat(12, 40, 1);
  dark.coverage[5 * 40 + 39] = 30;  // the last column asks most here
  const std::vector<uint8_t> cells = ToneCells(dark, 200'000);
  for (size_t r = 0; r < 12; ++r) {
    size_t filled = 0;
    for (size_t c = 0; c < 40; ++c)
      filled += cells[r * 40 + c];
    EXPECT_GE(filled, 1u) << r;
  }
  EXPECT_EQ(cells[5 * 40 + 39], 1);
  size_t longest = 0, run = 0;
  for (size_t c = 0; c < 40; ++c) {
    run = cells[11 * 40 + c] ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 16u);
}

}  // namespace
}  // namespace portrait
