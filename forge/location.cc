/*
 * Rows come from a binary search over the sorted starts of lines, and columns from subtracting the
 * start found. Offset 0 is stored first, so even an empty text has a row 1.
 */
#include "location.h"

#include <algorithm>

namespace portrait {

LineMap::LineMap(std::string_view text) {
  starts_.push_back(0);
  for (size_t k = 0; k < text.size(); ++k)
    if (text[k] == '\n')
      starts_.push_back(k + 1);
}

size_t LineMap::Row(size_t offset) const {
  // Counts the starts at or before the offset: with starts 0 and 3, offset 3 gives row 2.
  return static_cast<size_t>(
      std::upper_bound(starts_.begin(), starts_.end(), offset) -
      starts_.begin());
}

size_t LineMap::Column(size_t offset) const {
  return offset - starts_[Row(offset) - 1] + 1;
}

std::string LineMap::At(size_t offset) const {
  return std::to_string(Row(offset)) + ":" + std::to_string(Column(offset));
}

std::string WhereIn(std::string_view name, size_t row, size_t col) {
  return std::string(name) + ":" + std::to_string(row) + ":" +
         std::to_string(col) + ": ";
}

std::string Where(std::string_view text, size_t offset) {
  return LineMap(text).At(offset) + ": ";
}

}  // namespace portrait
