/*
 * Scores a printed picture against a drawing as a correlation between two equal grids. The text is
 * split into rows, whose count sets the grid's height; glyph ink from a fixed table fills one grid
 * and the drawing scaled to that size fills the other. Both go through the same blur before their
 * means, variances and covariance are taken.
 */
#include "drawing/tone_figure.h"

#include <array>
#include <cmath>
#include <vector>

namespace portrait {

namespace {

// The glyphs '!' to '~' of DejaVu Sans Mono, rendered by FreeType: the share
// of the cell (the advance by the line height) each covers, in thousandths.
// A test of the images layer renders the font again and holds this table
// to it.
constexpr std::array<uint16_t, 94> kGlyphInk = {
    83,  62,  239, 205, 176, 227, 31,  109, 110, 93,  105, 42,  27,  27,
    106, 239, 150, 174, 182, 193, 188, 226, 140, 245, 227, 53,  68,  113,
    111, 113, 121, 260, 213, 265, 158, 236, 208, 169, 208, 230, 167, 152,
    225, 139, 268, 268, 229, 203, 245, 243, 194, 150, 215, 184, 262, 195,
    152, 190, 136, 106, 136, 67,  65,  22,  190, 214, 127, 214, 187, 146,
    234, 186, 135, 139, 186, 126, 210, 159, 175, 212, 212, 103, 148, 142,
    159, 134, 183, 142, 165, 140, 152, 116, 151, 57};

// `grid` (rows x columns) blurred 1 2 1 across and down, the edges
// mirrored.
std::vector<double> Blurred(const std::vector<double>& grid, size_t rows,
                            size_t columns) {
  // The passes are separate, so the second reads only finished values of the first. An edge cell
  // stands in for its absent neighbour, which keeps the total: a row 4 0 0 becomes 3 1 0.
  std::vector<double> across(grid.size()), out(grid.size());
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns; ++c) {
      const double* row = grid.data() + r * columns;
      across[r * columns + c] = (row[c > 0 ? c - 1 : c] + 2 * row[c] +
                                 row[c + 1 < columns ? c + 1 : c]) /
                                4;
    }
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns; ++c)
      out[r * columns + c] =
          (across[(r > 0 ? r - 1 : r) * columns + c] +
           2 * across[r * columns + c] +
           across[(r + 1 < rows ? r + 1 : r) * columns + c]) /
          4;
  return out;
}

}  // namespace

uint16_t GlyphInk(char c) {
  // The range test keeps the index inside the table: '#' is entry 2, giving 239.
  return c >= '!' && c <= '~' ? kGlyphInk[c - '!'] : 0;
}

double ToneFigure(const std::string& printed, const Drawing& tone,
                  size_t columns) {
  std::vector<std::string> lines(1);
  for (char c : printed) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  // A closing newline leaves an empty last line, which would count as a row and stretch the
  // drawing over it.
  while (!lines.empty() && lines.back().empty())
    lines.pop_back();
  const size_t rows = lines.size();
  if (rows == 0 || columns == 0)
    return 0;
  Drawing plain = tone;
  plain.rule = CellRule{};
  const Drawing asked = Scaled(plain, rows, columns);
  std::vector<double> ink(rows * columns, 0), want(rows * columns, 0);
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns; ++c) {
      // A row shorter than the box counts as blank to its right.
      ink[r * columns + c] = c < lines[r].size() ? GlyphInk(lines[r][c]) : 0;
      want[r * columns + c] = asked.At(r, c);
    }
  ink = Blurred(ink, rows, columns);
  want = Blurred(want, rows, columns);
  const double n = static_cast<double>(ink.size());
  double si = 0, sw = 0;
  for (size_t i = 0; i < ink.size(); ++i) {
    si += ink[i];
    sw += want[i];
  }
  const double mi = si / n, mw = sw / n;
  double cov = 0, vi = 0, vw = 0;
  for (size_t i = 0; i < ink.size(); ++i) {
    cov += (ink[i] - mi) * (want[i] - mw);
    vi += (ink[i] - mi) * (ink[i] - mi);
    vw += (want[i] - mw) * (want[i] - mw);
  }
  // Dividing by both spreads cancels scale, so glyphs covering at most 268 thousandths can still
  // score 1. A flat grid would divide by zero.
  return vi > 0 && vw > 0 ? cov / std::sqrt(vi * vw) : 0;
}

}  // namespace portrait
