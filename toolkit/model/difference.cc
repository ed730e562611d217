/*
 * Finds the first byte where two texts part and reports its row and column, with the row from each
 * text beneath. RowAround picks and trims that row, and Visible escapes it so that line ends and
 * odd bytes show.
 */
#include "model/difference.h"

#include <algorithm>

#include "model/codes.h"

namespace portrait {

std::string Visible(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    // Unsigned, so bytes above 127 give table indexes from 0 to 15 below.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (!IsPrintable(c)) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The row of `text` that holds `offset`, its line end included, cut to a
// readable length around `offset`.
std::string RowAround(std::string_view text, size_t offset) {
  // Searching from offset - 1 keeps a newline at `offset` in the row it ends. With no earlier
  // newline, npos + 1 wraps to 0.
  const size_t begin = offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1;
  size_t end = text.find('\n', offset);
  end = end == std::string_view::npos ? text.size() : end + 1;
  std::string_view row = text.substr(begin, end - begin);
  const size_t kMax = 160;
  std::string cut;
  if (row.size() > kMax && offset - begin > kMax / 2) {
    // Keeps 80 characters before the difference: offset 300 in a row begun at 0 shows from 220.
    const size_t from = offset - begin - kMax / 2;
    row = row.substr(from);
    cut = "...";
  }
  std::string shown = cut + Visible(row.substr(0, kMax));
  if (row.size() > kMax)
    shown += "...";
  // Empty when `offset` is the end of an empty text or follows its final newline.
  return shown.empty() ? "(end of text)" : "\"" + shown + "\"";
}

}  // namespace

std::string FirstDifference(std::string_view a, std::string_view b,
                            std::string_view a_name, std::string_view b_name) {
  if (a == b)
    return "";
  const size_t common = std::min(a.size(), b.size());
  size_t at = 0;
  while (at < common && a[at] == b[at])
    ++at;
  if (at == a.size() && at == b.size())
    return "";
  size_t row = 1, col = 1;
  for (size_t k = 0; k < at; ++k) {
    if (a[k] == '\n') {
      ++row;
      col = 1;
    } else {
      ++col;
    }
  }
  // One more than the longer name, so both rows start in the same column.
  const size_t width = std::max(a_name.size(), b_name.size()) + 1;
  auto label = [width](std::string_view name) {
    return "  " + std::string(name) + ":" +
           std::string(width - name.size(), ' ');
  };
  return "first difference at row " + std::to_string(row) + ", column " +
         std::to_string(col) + ":\n" + label(a_name) + RowAround(a, at) + "\n" +
         label(b_name) + RowAround(b, at);
}

}  // namespace portrait
