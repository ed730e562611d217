#include "drawing/tone_cells.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "drawing/drawing.h"

namespace portrait {

namespace {

// A cell's ink, blurred 1 2 1 with its neighbours: 0 to kFullCover.
constexpr int64_t kQuarter = kFullCover / 4;

// How far a shade carried on to the next row may stray past blank or full:
// a row that cannot give what it was asked does not pile its debt up.
constexpr int64_t kMostCarried = kFullCover / 2;

// The first two rows of every picture print the directives, whatever its
// cells: `#include<stdio.h>` and `#define q(R,b)#b,d[]=R"()";b`, each
// centred on its row's cells. Those rows fill just the stretch each takes.
constexpr size_t kHeadWidths[] = {17, 28};

// Cells the last row fills side by side at least: the text ends there,
// in the tokens of main, which a picture cannot break.
constexpr size_t kLastRowRun = 16;

// The share of a row's error the row below takes, in halves.
constexpr int64_t kCarriedHalves = 1;

// The states of a row while it is laid out: the cell before and the cell
// itself, filled or not.
constexpr int kStates = 4;

// The squared error at a cell of shade `want` for each of the eight ways
// its left neighbour, itself and its right neighbour may be filled, indexed
// left * 4 + cell * 2 + right.
std::array<int64_t, 8> Errors(int64_t want) {
  std::array<int64_t, 5> by_ink;  // by the filled cells, the middle twice
  for (int k = 0; k < 5; ++k)
    by_ink[k] = (k * kQuarter - want) * (k * kQuarter - want);
  return {by_ink[0], by_ink[1], by_ink[2], by_ink[3],
          by_ink[1], by_ink[2], by_ink[3], by_ink[4]};
}

// One row laid out: `want` the shades asked, `cells` the cells chosen.
// `last_filled` forces the row's last cell to be filled. A row left blank
// gets the cell that asks for the most ink: a picture prints no empty row.
// The states are the cell before and the cell itself, as before * 2 +
// cell; `from` gets, for each cell, the state each of its states came from.
void LayOutRow(const std::vector<int64_t>& want, int64_t price,
               bool last_filled, std::vector<uint8_t>* from, uint8_t* cells) {
  const size_t n = want.size();
  constexpr int64_t kNone = std::numeric_limits<int64_t>::max() / 4;
  from->resize(n * kStates);
  // The row's first run costs its price; the edge mirrors the first cell.
  int64_t c0 = price, c1 = kNone, c2 = kNone, c3 = price;
  for (size_t c = 0; c + 1 < n; ++c) {
    const std::array<int64_t, 8> e = Errors(want[c]);
    uint8_t* came = from->data() + (c + 1) * kStates;
    // To (cell, next): from (before, cell) for either before.
    const int64_t a0 = c0 + e[0], b0 = c2 + e[4];
    const int64_t a1 = c0 + e[1] + price, b1 = c2 + e[5] + price;
    const int64_t a2 = c1 + e[2] + price, b2 = c3 + e[6] + price;
    const int64_t a3 = c1 + e[3], b3 = c3 + e[7];
    came[0] = b0 < a0 ? 2 : 0;
    came[1] = b1 < a1 ? 2 : 0;
    came[2] = b2 < a2 ? 3 : 1;
    came[3] = b3 < a3 ? 3 : 1;
    c0 = std::min(a0, b0);
    c1 = std::min(a1, b1);
    c2 = std::min(a2, b2);
    c3 = std::min(a3, b3);
  }
  const std::array<int64_t, kStates> cost = {c0, c1, c2, c3};
  const std::array<int64_t, 8> error = Errors(want[n - 1]);
  int best = -1;
  int64_t least = kNone;
  for (int s = 0; s < kStates; ++s) {
    const int cell = s & 1;
    if (cost[s] >= kNone || (last_filled && !cell))
      continue;
    // The last cell mirrors at the edge; a blank run at the end is free.
    const int64_t total = cost[s] + error[s * 2 + cell] - (cell ? 0 : price);
    if (total < least) {
      least = total;
      best = s;
    }
  }
  bool any = false;
  for (size_t c = n; c-- > 0;) {
    cells[c] = static_cast<uint8_t>(best & 1);
    any |= cells[c] != 0;
    if (c > 0)
      best = (*from)[c * kStates + best];
  }
  if (!any)
    cells[std::max_element(want.begin(), want.end()) - want.begin()] = 1;
}

// The row whose last cell asks for the most ink: the first of them.
size_t WidestRow(const Drawing& drawing) {
  size_t row = 0;
  for (size_t r = 1; r < drawing.rows; ++r)
    if (drawing.At(r, drawing.columns - 1) >
        drawing.At(row, drawing.columns - 1))
      row = r;
  return row;
}

// Fills the `length` cells side by side of row `r` that ask for the most
// ink, the first such stretch.
void FillStretch(const Drawing& drawing, size_t r, size_t length,
                 uint8_t* row) {
  const size_t n = drawing.columns;
  const size_t run = std::min(length, n);
  int64_t sum = 0, best = -1;
  size_t at = 0;
  for (size_t c = 0; c < n; ++c) {
    sum += drawing.At(r, c);
    if (c >= run)
      sum -= drawing.At(r, c - run);
    if (c + 1 >= run && sum > best) {
      best = sum;
      at = c + 1 - run;
    }
  }
  std::fill(row + at, row + at + run, uint8_t{1});
}

}  // namespace

std::vector<uint8_t> ToneCells(const Drawing& drawing, uint32_t run_price) {
  const size_t n = drawing.columns;
  std::vector<uint8_t> cells(drawing.rows * n, 0);
  if (n == 0)
    return cells;
  // The row that reaches the last column is one the dynamic programme
  // lays out: not one of the directives'.
  size_t widest = WidestRow(drawing);
  if (widest < 2 && drawing.rows > 2)
    widest = 2;
  std::vector<int64_t> carried(n, 0), want(n), missed(n);
  std::vector<uint8_t> from;
  for (size_t r = 0; r < drawing.rows; ++r) {
    for (size_t c = 0; c < n; ++c)
      want[c] = drawing.At(r, c) + carried[c];
    uint8_t* row = cells.data() + r * n;
    if (r < 2 && drawing.rows > 2) {
      // What the directives cannot give is not asked of the rows below:
      // they would come out as a band.
      FillStretch(drawing, r, kHeadWidths[r], row);
      std::fill(carried.begin(), carried.end(), 0);
      continue;
    } else {
      LayOutRow(want, run_price, r == widest, &from, row);
      if (r + 1 == drawing.rows)
        FillStretch(drawing, r, kLastRowRun, row);
    }
    // What each cell missed, spread 1 2 1 over the cells below it.
    for (size_t c = 0; c < n; ++c) {
      const int left = row[c > 0 ? c - 1 : c];
      const int right = row[c + 1 < n ? c + 1 : c];
      missed[c] = want[c] - (left + 2 * row[c] + right) * kQuarter;
    }
    for (size_t c = 0; c < n; ++c) {
      const int64_t spread = (missed[c > 0 ? c - 1 : c] + 2 * missed[c] +
                              missed[c + 1 < n ? c + 1 : c]) /
                             4;
      carried[c] =
          std::clamp(spread * kCarriedHalves / 2, -kMostCarried, kMostCarried);
    }
  }
  return cells;
}

}  // namespace portrait
