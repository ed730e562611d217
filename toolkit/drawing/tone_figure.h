// How faithful a picture is to a photograph: the tone figure, the
// correlation of the picture's ink, seen from a little way off, with the
// shades its drawing asks for.
#ifndef PORTRAIT_DRAWING_TONE_FIGURE_H_
#define PORTRAIT_DRAWING_TONE_FIGURE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing/drawing.h"

namespace portrait {

/// The ink of character `c` in DejaVu Sans Mono, the share of its cell its
/// glyph covers, in thousandths: 0 for a space or any character with no
/// glyph.
uint16_t GlyphInk(char c);

/// The tone figure of `printed`, a picture (rows split by newlines), against
/// `tone`, the drawing it was made from (its coverage the ink asked, its
/// rule not applied): the correlation, over the cells of a box of the
/// picture's rows and `columns` columns, of each cell's glyph ink with the
/// ink the drawing asks of it at that size, both blurred 1 2 1 across and
/// down. 1 is a picture whose ink follows the shades exactly, 0 one that
/// has nothing to do with them. Characters past `columns` (the backslash
/// that continues a row of the literal) are not counted. A box or a
/// picture with no variation at all gives 0.
double ToneFigure(const std::string& printed, const Drawing& tone,
                  size_t columns);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_TONE_FIGURE_H_
