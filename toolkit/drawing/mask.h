// A text mask: the shape a picture fills. Any character but a space is a
// cell to fill with program text; a space is blank.
#ifndef PORTRAIT_DRAWING_MASK_H_
#define PORTRAIT_DRAWING_MASK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/failure.h"

namespace portrait {

/// A stretch of filled cells in one row.
struct Run {
  size_t column = 0;
  size_t length = 0;
  bool operator==(const Run&) const = default;
};

/// Number of filled cells of one row of runs.
size_t RowCells(const std::vector<Run>& row);

/// The rows of a mask, each a list of runs from left to right.
struct Mask {
  std::string name;  ///< where it came from, for messages
  std::vector<std::vector<Run>> rows;

  /// Number of filled cells.
  size_t Cells() const;
  /// Width of the widest row.
  size_t Width() const;
};

/// Parses mask text. Blank lines at the end are dropped; a tab is refused,
/// since its width is unknown, as bad input; a mask of no filled cell is
/// read but breaks a rule, as it leaves nothing to draw. Messages read
/// "NAME:ROW:COL: message".
[[nodiscard]] bool ParseMask(std::string_view text, const std::string& name,
                             Mask* mask, Failure* failure);

/// The text of a mask: `#` for each cell, no trailing blanks, a newline
/// after every row; ParseMask reads it back as it was, but for blank rows
/// at its end, which it drops.
std::string MaskText(const Mask& mask);

/// Reads and parses the mask file at `path`; a file that cannot be read is
/// bad input.
[[nodiscard]] bool LoadMask(const std::string& path, Mask* mask,
                            Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_DRAWING_MASK_H_
