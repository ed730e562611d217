#include "drawing/mask.h"

#include <algorithm>
#include <utility>

#include "model/file.h"
#include "model/location.h"

namespace portrait {

size_t RowCells(const std::vector<Run>& row) {
  size_t cells = 0;
  for (const Run& run : row)
    cells += run.length;
  return cells;
}

size_t Mask::Cells() const {
  size_t cells = 0;
  for (const auto& row : rows)
    cells += RowCells(row);
  return cells;
}

size_t Mask::Width() const {
  size_t width = 0;
  for (const auto& row : rows)
    if (!row.empty())
      width = std::max(width, row.back().column + row.back().length);
  return width;
}

namespace {

// Runs a row of a mask is made room for at once: a row of a drawing holds
// few, and growing one run at a time allocates for each.
constexpr size_t kRunsReserved = 4;

// Whether every byte of `text` is a cell of its own or a space: it holds no
// tab, no CR and no byte of a UTF-8 sequence. The bytes are looked at all,
// without stopping at the first odd one, which lets the compiler take them
// many at a time.
bool OneByteCells(std::string_view text) {
  unsigned char odd = 0;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    odd |= (u >= 0x80) | (u == '\t') | (u == '\r');
  }
  return odd == 0;
}

// The cells of one mask row whose bytes are each a space or a cell.
void ParseOneByteRow(std::string_view line, std::vector<Run>* runs) {
  const auto cell = [](char c) { return c != ' '; };
  for (auto at = std::find_if(line.begin(), line.end(), cell);
       at != line.end();) {
    // The run's end found by memchr, which reads many bytes at a time.
    const size_t from = static_cast<size_t>(at - line.begin());
    const auto after =
        line.begin() + std::min(line.find(' ', from), line.size());
    runs->push_back(Run{static_cast<size_t>(at - line.begin()),
                        static_cast<size_t>(after - at)});
    at = std::find_if(after, line.end(), cell);
  }
}

// The cells of one mask row: a cell is a character, so the bytes that go on
// a UTF-8 sequence take no column of their own.
bool ParseRow(std::string_view line, const std::string& name, size_t row,
              std::vector<Run>* runs, std::string* err) {
  size_t col = 0;
  for (size_t k = 0; k < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[k]);
    if (c == ' ') {
      ++k;
      ++col;
      continue;
    }
    // A run of filled cells, up to the next space.
    const size_t begin = col;
    for (; k < line.size() && line[k] != ' '; ++k) {
      const unsigned char d = static_cast<unsigned char>(line[k]);
      if ((d & 0xC0) == 0x80 && k > 0)
        continue;  // a continuation byte: the same cell
      if (d == '\t') {
        *err = WhereIn(name, row, col + 1) +
               "a tab has no known width; use spaces";
        return false;
      }
      // A CR alone ends a row only in old Mac files; taken as a cell it
      // would join every row into one.
      if (d == '\r') {
        *err = WhereIn(name, row, col + 1) +
               "CR line ends; a mask's rows end with LF or CR LF";
        return false;
      }
      ++col;
    }
    if (col > begin)  // not a stray continuation byte after a space
      runs->push_back(Run{begin, col - begin});
  }
  return true;
}

}  // namespace

bool ParseMask(std::string_view text, const std::string& name, Mask* mask,
               Failure* failure) {
  mask->name = name;
  mask->rows.clear();
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);  // a byte order mark is no cell
  // Most masks are plain ASCII with LF line ends: their rows need no
  // character looked at but the spaces.
  const bool one_byte_cells = OneByteCells(text);
  std::vector<Run> runs;  // the row being read
  runs.reserve(kRunsReserved);
  size_t row_number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    pos = end + 1;
    ++row_number;
    runs.clear();
    if (one_byte_cells)
      ParseOneByteRow(line, &runs);
    else if (std::string err; !ParseRow(line, name, row_number, &runs, &err)) {
      *failure = InputFailure(std::move(err));
      return false;
    }
    mask->rows.emplace_back(runs.begin(), runs.end());
  }
  while (!mask->rows.empty() && mask->rows.back().empty())
    mask->rows.pop_back();
  if (mask->rows.empty()) {
    *failure = RuleFailure(WhereIn(name, 1, 1) + "the mask has no filled cell");
    return false;
  }
  return true;
}

bool LoadMask(const std::string& path, Mask* mask, Failure* failure) {
  std::string text, err;
  if (!ReadFile(path, &text, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  return ParseMask(text, path, mask, failure);
}

std::string MaskText(const Mask& mask) {
  std::string text;
  for (const auto& row : mask.rows) {
    size_t column = 0;
    for (const Run& run : row) {
      text.append(run.column - std::min(run.column, column), ' ');
      text.append(run.length, '#');
      column = run.column + run.length;
    }
    text += '\n';
  }
  return text;
}

}  // namespace portrait
