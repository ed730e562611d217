#include "interpreter.h"

#include <algorithm>

namespace portrait {

bool RunLayout(const std::string& compacted, size_t start, Layout* layout,
               std::string* err) {
  // The array as the program sees it: the compacted text and its terminator.
  std::string n_store = compacted;
  const size_t end = n_store.size();
  std::string& out = layout->text;
  LayoutStats& st = layout->stats;
  out.clear();
  st = LayoutStats();

  size_t y = 0;
  size_t s = start;
  int i = 0;
  while (y < end) {
    if (s >= end) {
      *err = "the picture codes run past the end of the text at position " +
             std::to_string(s);
      return false;
    }
    const int code = static_cast<signed char>(n_store[s]);
    ++st.codes_read;
    if (code == kRowBreakCode) {
      ++st.row_breaks;
      if (i > 2 && i < 8) {
        if (out.empty() || y == 0) {
          *err = "a row break inside the literal has no character to continue";
          return false;
        }
        out.back() = '\\';
        --y;
        ++st.rows_continued;
      }
      out += '\n';
    } else {
      for (int h = code % kTextBase; h > kSpaceBase; --h)
        out += ' ';
      if (code > kSpaceBase && code < kTextBase)
        ++st.space_codes;
    }
    if (code > kTextBase) {
      ++st.text_codes;
      st.text_slots += code - kTextBase;
    }
    int n = code;
    for (; n > kTextBase && y < end; --n) {
      if (n_store[y] != '"') {
        out += n_store[y++];
        continue;
      }
      if (++i > 3 && i < 8) {
        out += '\\';
        --n;
      }
      out += '"';
      y = i - 3 ? y + 1 : 0;
      if (i == 7) {
        if (y < 4) {
          *err = "the macro-call splice has no room before position " +
                 std::to_string(y);
          return false;
        }
        n_store[--y] = ',';
        n_store[--y] = '(';
        n_store[--y] = 'q';
        n_store[--y] = '"';
      }
      if (i > 120) {
        *err = "the text holds too many double quotes";
        return false;
      }
    }
    if (code > kTextBase && y >= end)
      st.spare_slots = std::max(n - kTextBase, 0);
    ++s;
  }
  return true;
}

size_t CountRows(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

size_t WidestRow(const std::string& text) {
  size_t widest = 0, width = 0;
  for (char c : text) {
    if (c == '\n') {
      widest = std::max(widest, width);
      width = 0;
    } else {
      ++width;
    }
  }
  return std::max(widest, width);
}

}  // namespace portrait
