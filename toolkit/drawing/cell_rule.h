// A drawing's cell rule: how its coverage becomes filled cells at the size
// it is scaled to (the threshold, error diffusion, the tidying of specks and
// holes, outlines, threads across blank rows, tone), and applying it.
#ifndef PORTRAIT_DRAWING_CELL_RULE_H_
#define PORTRAIT_DRAWING_CELL_RULE_H_

#include <cstddef>
#include <cstdint>

namespace portrait {

/// Coverage of a cell, in thousandths: 0 is blank, kFullCover filled.
constexpr uint16_t kFullCover = 1000;
/// The coverage from which a cell counts as filled.
constexpr uint16_t kHalfCover = 500;

/// How a drawing's cells become filled cells at the size it is scaled to.
/// A mask's drawing keeps the plain rule: a cell is filled from half cover.
struct CellRule {
  /// The coverage from which a cell counts as filled.
  uint16_t threshold = kHalfCover;
  /// Specks of fewer than three cells are cleared and one-cell holes filled.
  bool tidy = false;
  /// When above 0, only the filled cells this many cells or fewer from the
  /// shape's edge stay filled: an outline this thick.
  size_t outline = 0;
  /// Cells are filled by error diffusion (Floyd-Steinberg) from their
  /// coverage, so that mid-tones are shaded with gaps, instead of by the
  /// threshold.
  bool dither = false;
  /// A blank row between filled ones gets one cell, under the middle of
  /// the longest run of the row above: a picture cannot print an empty row,
  /// and the thread lets the text pass from one part of the shape to the
  /// next.
  bool thread = false;
  /// A cell that a thin part of the shape crosses is filled from less than
  /// the threshold: from two fifths of it, when its coverage stands well
  /// above both its neighbours along a row, a column or a diagonal (a
  /// ridge, as a fin, a leg or an antenna makes) and no neighbour above,
  /// below or aside is filled (as beside an edge). An image's shape has it
  /// unless it is dithered, outlined or asks for more than half a cell's cover.
  bool thin = false;
  /// The coverage is the shade of ink each cell should have, and the cells
  /// are laid out for tone (ToneCells), each run costing `run_price`; the
  /// rest of the rule does not apply.
  bool tone = false;
  uint32_t run_price = 0;

  bool operator==(const CellRule&) const = default;
  /// Whether this is the plain rule, which leaves coverage as it is.
  bool Plain() const { return *this == CellRule{}; }
};

struct Drawing;

/// The drawing at its size with its rule applied: the cells its rule fills
/// have coverage from kHalfCover up, the others below, each cell's coverage
/// mapped so that the rule's threshold becomes kHalfCover, and the rule is
/// the plain one. A cell the rule fills or clears against its coverage
/// (a speck, a hole, the inside of an outline, a thread) becomes blank or
/// full; one that error diffusion turns gets the coverage just past half.
Drawing Settled(Drawing drawing);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_CELL_RULE_H_
