/*
 * Turns a drawing made of characters into rows of filled runs: a space is an empty cell, and other
 * characters except tabs fill one. Cells and Width rely on the runs that ParseMask builds from
 * left to right.
 */
#include "mask.h"

#include <algorithm>

#include "file.h"
#include "location.h"

namespace portrait {

size_t Mask::Cells() const {
  size_t cells = 0;
  for (const auto& row : rows)
    for (const Run& run : row)
      cells += run.length;
  return cells;
}

size_t Mask::Width() const {
  size_t width = 0;
  // The last run of a row reaches furthest right, so its end is the row's width.
  for (const auto& row : rows)
    if (!row.empty())
      width = std::max(width, row.back().column + row.back().length);
  return width;
}

bool ParseMask(std::string_view text, const std::string& name, Mask* mask,
               std::string* err) {
  mask->name = name;
  mask->rows.clear();
  size_t row_number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // Without a final newline this steps past the text's size, which ends the loop.
    pos = end + 1;
    ++row_number;
    std::vector<Run> runs;
    for (size_t col = 0; col < line.size(); ++col) {
      const char c = line[col];
      if (c == '\t') {
        *err = WhereIn(name, row_number, col + 1) +
               "a tab has no known width; use spaces";
        return false;
      }
      if (c == ' ')
        continue;
      // " ## #" gives the runs {1, 2} and {4, 1}: column 2 touches the first run's end, column 4
      // does not.
      if (!runs.empty() && runs.back().column + runs.back().length == col)
        ++runs.back().length;
      else
        runs.push_back(Run{col, 1});
    }
    mask->rows.push_back(runs);
  }
  // Blank rows at the end are dropped, those above a filled row stay.
  while (!mask->rows.empty() && mask->rows.back().empty())
    mask->rows.pop_back();
  if (mask->rows.empty()) {
    *err = WhereIn(name, 1, 1) + "the mask has no filled cell";
    return false;
  }
  return true;
}

bool LoadMask(const std::string& path, Mask* mask, std::string* err) {
  std::string text;
  if (!ReadFile(path, &text, err))
    return false;
  return ParseMask(text, path, mask, err);
}

}  // namespace portrait
