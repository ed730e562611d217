/*
 * Expands a text that is both program and data: codes read from `start` onward break rows, pad
 * with spaces or copy the text itself. TextCursor hands out that text in order and counts its
 * double quotes, which decides escaping, the restart and the splice. RunLayout drives it until the
 * text ends, the output passes its limit or a step fails.
 */
#include "interpreter.h"

#include <algorithm>

namespace portrait {

bool TextCursor::Copy(std::string* out, int* slots, std::string* err) {
  if (store_[y_] != '"') {
    *out += store_[y_++];
    *slots = 1;
    return true;
  }
  *slots = 1;
  if (IsEscapedQuote(++quotes_)) {
    *out += '\\';
    *slots = 2;
  }
  *out += '"';
  // After the opening quote, reading restarts at position 0, so the literal's content is the text
  // from its own beginning.
  y_ = quotes_ == kOpeningQuote ? 0 : y_ + 1;
  if (quotes_ == kSpliceQuote) {
    if (y_ < 4) {
      *err = "the macro-call splice has no room before position " +
             std::to_string(y_);
      return false;
    }
    // Written backwards over the quote just copied and the three characters before it: with that
    // quote at 500, the four fill 497 to 500 and the next copy starts at 497.
    store_[--y_] = ',';
    store_[--y_] = '(';
    store_[--y_] = 'q';
    store_[--y_] = '"';
  }
  if (quotes_ > 120) {
    *err = "the text holds too many double quotes";
    return false;
  }
  return true;
}

bool TextCursor::StepBack(std::string* err) {
  if (y_ == 0) {
    *err = "a row break inside the literal has no character to continue";
    return false;
  }
  --y_;
  return true;
}

bool RunLayout(const std::string& compacted, size_t start, Layout* layout,
               std::string* err) {
  TextCursor text(compacted);
  const size_t end = compacted.size();
  std::string& out = layout->text;
  LayoutStats& st = layout->stats;
  out.clear();
  st = LayoutStats();
  layout->steps.clear();
  layout->over_limit = false;

  size_t s = start;
  while (!text.AtEnd()) {
    if (s >= end) {
      *err = "the picture codes run past the end of the text at position " +
             std::to_string(s);
      return false;
    }
    const int code = static_cast<signed char>(text.At(s));
    ++st.codes_read;
    Step step;
    step.code = s;
    step.out_begin = out.size();
    step.quotes = text.quotes();
    if (code == kRowBreakCode) {
      ++st.row_breaks;
      if (InLiteral(text.quotes())) {
        if (out.empty() || !text.StepBack(err)) {
          // Kept, so that a caller can tell which code this was.
          step.replaced = out.empty() ? '\n' : out.back();
          layout->steps.push_back(step);
          *err = "a row break inside the literal has no character to continue";
          return false;
        }
        // The backslash takes the last character's place; the step back makes the cursor copy that
        // character again after the break.
        step.replaced = out.back();
        out.back() = '\\';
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
    // An escape takes two slots, even from a run with one left.
    int n = code;
    for (int slots; n > kTextBase && !text.AtEnd(); n -= slots)
      if (!text.Copy(&out, &slots, err))
        return false;
    // A code of kTextBase + 5 whose text ends after three one-slot characters leaves 2 spare; an
    // escape on the last slot leaves -1, hence the floor.
    if (code > kTextBase && text.AtEnd())
      st.spare_slots = std::max(n - kTextBase, 0);
    step.out_end = out.size();
    layout->steps.push_back(step);
    ++s;
    // The program's buffer ends here; what it would do past it is not
    // modelled.
    if (out.size() > kOutputLimit) {
      // Still returns true, so a caller must look at over_limit or the text's size.
      layout->over_limit = true;
      break;
    }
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
