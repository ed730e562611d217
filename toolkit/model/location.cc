/*
 * Turns byte offsets into rows and columns through a sorted table of line starts, and words
 * failures in one format. A failure is either printed at once against its text, or first given its
 * file, row and column by Placed, so that it can be printed later without the text.
 */
#include "model/location.h"

#include <fmt/core.h>

#include <algorithm>

namespace portrait {

LineMap::LineMap(std::string_view text) {
  starts_.push_back(0);
  for (size_t k = 0; k < text.size(); ++k)
    if (text[k] == '\n')
      starts_.push_back(k + 1);
}

// Counts the line starts at or before the offset; the start at 0 keeps the count at 1 or more,
// which Column relies on. In "ab\ncd" the starts are 0 and 3, so offset 2, the newline, is row 1,
// column 3, and offset 3 is row 2, column 1.
size_t LineMap::Row(size_t offset) const {
  return static_cast<size_t>(
      std::upper_bound(starts_.begin(), starts_.end(), offset) -
      starts_.begin());
}

size_t LineMap::Column(size_t offset) const {
  return offset - starts_[Row(offset) - 1] + 1;
}

std::string FormatAt(std::string_view file, size_t row, size_t col,
                     std::string_view message) {
  return fmt::format("{}:{}:{}: {}", file, row, col, message);
}

std::string Format(std::string_view file, const LineMap& lines,
                   const Failure& failure) {
  if (failure.offset == kNoPlace)
    return fmt::format("{}: {}", file, failure.message);
  return FormatAt(file, lines.Row(failure.offset), lines.Column(failure.offset),
                  failure.message);
}

std::string Format(std::string_view file, std::string_view text,
                   const Failure& failure) {
  return Format(file, LineMap(text), failure);
}

Failure Placed(Failure failure, std::string_view file, std::string_view text) {
  failure.file = file;
  if (failure.offset != kNoPlace) {
    const LineMap lines(text);
    failure.row = lines.Row(failure.offset);
    failure.column = lines.Column(failure.offset);
  }
  return failure;
}

std::string Format(const Failure& failure) {
  if (failure.file.empty())
    return failure.message;
  // Rows count from 1, so 0 marks a failure with no place.
  if (failure.row == 0)
    return fmt::format("{}: {}", failure.file, failure.message);
  return FormatAt(failure.file, failure.row, failure.column, failure.message);
}

std::string WhereIn(std::string_view name, size_t row, size_t col) {
  return FormatAt(name, row, col, "");
}

}  // namespace portrait
