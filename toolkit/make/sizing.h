// Sizing a drawing to the text: the scale at which the program text fills
// the picture and ends on its last row.
#ifndef PORTRAIT_MAKE_SIZING_H_
#define PORTRAIT_MAKE_SIZING_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "drawing/drawing.h"
#include "drawing/mask.h"
#include "drawing/summed_area.h"
#include "make/fitter.h"

namespace portrait {

/// What the first `rows` rows of a picture of `mask` print when the text
/// fills every cell: each row up to its last cell, and the newlines
/// between them.
size_t PrintedExtent(const Mask& mask, size_t rows = SIZE_MAX);

/// A drawing made ready to be sized to many texts: trimmed of its margins
/// and its coverage summed once, so that a size tried costs the cells of
/// that size.
class Sizer {
 public:
  /// `picture` names the picture in messages.
  explicit Sizer(const Drawing& drawing, std::string picture = "the picture");

  /// The mask of the drawing (trimmed of its margins) scaled so that the
  /// text of `fitter`'s stream fills it and ends on its last row: the
  /// fewest rows at which the text fits, at the columns nearest the
  /// drawing's proportions at which it ends on the last row, or else with
  /// the fewest cells taken from the ends of its rows so that it does (a
  /// row or two more when neither can). A mask's drawing whose own cells
  /// print and already end the text on their last row is kept as it is.
  /// Fails when the drawing has no filled cells, or when every size that
  /// holds the text would print more than the program's buffer holds.
  /// `sized`, when
  /// given, gets the drawing at the size chosen, whose filled cells are
  /// `mask` but for those taken from the ends of its rows.
  /// `fit`, when given, gets the fit of the text into `mask` when the text
  /// fits it (`complete`), as `fitter` fits it.
  [[nodiscard]] bool Size(const StreamFitter& fitter, Mask* mask,
                          std::string* err, Drawing* sized = nullptr,
                          Fit* fit = nullptr) const;

  /// The drawing at the size the last Size chose, as Size gives it in
  /// `sized`.
  Drawing LastSized() const;

  /// The filled cells of LastSized, as a drawing of full and blank cells:
  /// the same cells for the overlap with a picture, without scaling the
  /// drawing again.
  Drawing LastCells() const;

  /// The drawing's own cells, when it is a mask's drawing (of the plain
  /// rule) and a picture of them prints within the program's buffer (else
  /// null): Size keeps them for a text that ends on their last row.
  const Mask* PrintableOwnCells() const {
    return own_printable_ ? &own_ : nullptr;
  }

  /// The filled cells of the trimmed drawing at `rows` x `columns`,
  /// scaled once for every text sized, without the blank rows that
  /// scaling leaves above and below them: a picture has none.
  const Mask& CellsAt(size_t rows, size_t columns) const;

 private:
  std::string picture_;  // the picture's name, for messages
  std::string name_;     // the drawing's, for messages
  bool own_printable_;   // a picture of its own cells prints in the buffer
  Mask own_;             // its own cells, when they print
  Drawing own_drawing_;  // the drawing as given, when they print
  // Of the drawing trimmed of its margins: its cells at its own size, its
  // rule applied (set as the table is made), and its summed table, which
  // also keeps its name, size and rule.
  double shape_cells_ = 0;
  SummedArea table_;
  // The table of `drawing` trimmed of its margins; `cells` gets its cells
  // at its own size.
  static SummedArea TableOf(const Drawing& drawing, double* cells);
  // The cells at each size scaled so far: a size does not depend on the
  // text, and the forge sizes one drawing to many texts.
  struct Cells {
    Mask mask;
    size_t top = 0;  // the blank rows above it
  };
  const Cells& CellsOf(size_t rows, size_t columns) const;
  // The drawing at `rows` x `columns`, cut to the rows of its cells.
  Drawing DrawingAt(size_t rows, size_t columns) const;
  mutable std::map<std::pair<size_t, size_t>, Cells> cells_;
  // The rows of the size chosen last, where the next search starts: texts
  // sized one after the other differ little.
  mutable size_t last_rows_ = 0;
  mutable size_t last_need_ = 0;  // the text those rows were chosen for
  // The size the last Size chose; 0 x 0 for the drawing's own cells.
  mutable std::pair<size_t, size_t> chosen_{0, 0};
};

/// Sizes `drawing` as a Sizer of it does.
[[nodiscard]] bool SizeToFill(const StreamFitter& fitter,
                              const Drawing& drawing, Mask* mask,
                              std::string* err, Drawing* sized = nullptr);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_SIZING_H_
