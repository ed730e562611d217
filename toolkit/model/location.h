// Places in a text: turning byte offsets into the row and column a reader
// sees, and the one format every message about a place takes.
#ifndef PORTRAIT_MODEL_LOCATION_H_
#define PORTRAIT_MODEL_LOCATION_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/failure.h"

namespace portrait {

/// The starts of the lines of one text, for finding rows fast.
class LineMap {
 public:
  explicit LineMap(std::string_view text);

  /// Row of `offset`, from 1.
  size_t Row(size_t offset) const;
  /// Column of `offset` within its row, from 1, counted in bytes.
  size_t Column(size_t offset) const;

 private:
  std::vector<size_t> starts_;  // offset of each line's first byte
};

/// "FILE:ROW:COL: message", the way compilers write them; row and column
/// count from 1. Every message about a place is written by this function.
std::string FormatAt(std::string_view file, size_t row, size_t col,
                     std::string_view message);

/// `failure` about `file`, whose lines are `lines`: "FILE:ROW:COL: what",
/// or "FILE: what" when it names no place.
std::string Format(std::string_view file, const LineMap& lines,
                   const Failure& failure);

/// The same for a text whose lines are not mapped yet.
std::string Format(std::string_view file, std::string_view text,
                   const Failure& failure);

/// `failure` about the text `text` of `file`, placed there: `file` named,
/// and its offset, when it has one, as a row and a column.
Failure Placed(Failure failure, std::string_view file, std::string_view text);

/// What `failure` says: "FILE:ROW:COL: what" or "FILE: what" once placed,
/// else its message alone.
std::string Format(const Failure& failure);

/// "NAME:ROW:COL: ", the head of a message about a place in a named file.
std::string WhereIn(std::string_view name, size_t row, size_t col);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_LOCATION_H_
