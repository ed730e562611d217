// Laying out a tone picture's cells: which cells take a character so that
// the picture, seen from a little way off, has the drawing's shades, when
// every run of cells costs a picture code.
#ifndef PORTRAIT_DRAWING_TONE_CELLS_H_
#define PORTRAIT_DRAWING_TONE_CELLS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace portrait {

struct Drawing;

/// The squared error of one cell whose shade is off by all of it: a run
/// priced at this costs as much as one cell wholly wrong.
inline constexpr uint32_t kWholeCellError = 1'000'000;

/// The filled cells (1) of `drawing` laid out for tone, row after row. The
/// drawing's coverage is the ink each cell should have, 0 to kFullCover.
/// Each row is chosen by a dynamic programme that minimises the squared
/// error between the row's ink, blurred over its neighbours (1 2 1), and
/// the shades asked, plus `run_price` for each run of filled or blank
/// cells the picture codes must write (a row's last blank run is free);
/// what a row misses is carried on to the row below it, so that shades
/// finer than a row still come out. The first two rows fill just the
/// stretch of 17 and 28 cells that asks for the most ink, where the
/// directives the picture prints there are centred. Every row gets a
/// filled cell, the
/// row whose last cell asks for the most ink fills it, so that the
/// picture is as wide as the drawing, and the last row fills sixteen cells
/// side by side where it asks for the most ink, so that the text, whose
/// last tokens a picture cannot break, can end there. Integer arithmetic only:
/// every machine lays out the same cells.
std::vector<uint8_t> ToneCells(const Drawing& drawing, uint32_t run_price);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_TONE_CELLS_H_
