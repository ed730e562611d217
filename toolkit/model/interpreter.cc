#include "model/interpreter.h"

#include <fmt/core.h>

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
  y_ = quotes_ == kOpeningQuote ? 0 : y_ + 1;
  if (quotes_ == kSpliceQuote) {
    if (y_ < 4) {
      *err = "the macro-call splice has no room before position " +
             std::to_string(y_);
      return false;
    }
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

size_t TextCursor::CopyPlain(std::string* out, size_t most) {
  const size_t end = std::min(store_.size(), y_ + most);
  size_t k = y_;
  while (k < end && store_[k] != '"')
    ++k;
  out->append(store_, y_, k - y_);
  const size_t copied = k - y_;
  y_ = k;
  return copied;
}

bool TextCursor::StepBack(std::string* err) {
  if (y_ == 0) {
    *err = "a row break inside the literal has no character to continue";
    return false;
  }
  --y_;
  return true;
}

namespace {

// Ends a row, as the program does at a row break code: inside the literal
// the last character written becomes a backslash and is read again. Fails
// where there is none to continue, with `step` kept so that a caller can
// tell which code it was.
bool RowBreak(TextCursor* text, Layout* layout, Step* step, std::string* err) {
  std::string& out = layout->text;
  ++layout->stats.row_breaks;
  if (InLiteral(text->quotes())) {
    if (out.empty() || !text->StepBack(err)) {
      step->replaced = out.empty() ? '\n' : out.back();
      layout->steps.push_back(*step);
      *err = "a row break inside the literal has no character to continue";
      return false;
    }
    step->replaced = out.back();
    out.back() = '\\';
    ++layout->stats.rows_continued;
  }
  out += '\n';
  return true;
}

// Takes one code that is not a row break: its spaces, then its text.
bool SpacesAndText(int code, TextCursor* text, Layout* layout,
                   std::string* err) {
  std::string& out = layout->text;
  LayoutStats& st = layout->stats;
  const int spaces = code % kTextBase - kSpaceBase;
  if (spaces > 0)
    out.append(static_cast<size_t>(spaces), ' ');
  if (IsSpaceCode(code))
    ++st.space_codes;
  if (code <= kTextBase)
    return true;
  ++st.text_codes;
  st.text_slots += code - kTextBase;
  // An escape takes two slots, even from a run with one left. The
  // characters up to a double quote are taken at once.
  int n = code;
  for (int slots; n > kTextBase && !text->AtEnd(); n -= slots) {
    n -= static_cast<int>(
        text->CopyPlain(&out, static_cast<size_t>(n - kTextBase)));
    if (n <= kTextBase || text->AtEnd())
      break;
    if (!text->Copy(&out, &slots, err))
      return false;
  }
  if (text->AtEnd())
    st.spare_slots = std::max(n - kTextBase, 0);
  return true;
}

}  // namespace

bool RunLayout(const std::string& compacted, size_t start, Layout* layout,
               std::string* err) {
  TextCursor text(compacted);
  layout->text.clear();
  layout->stats = LayoutStats();
  layout->steps.clear();
  layout->over_limit = false;
  layout->final_quotes = 0;
  // Room for all a program can print and a code for each position: the
  // loop then appends without growing either.
  layout->text.reserve(kOutputLimit + 2 * kTextBase);
  layout->steps.reserve(compacted.size() - std::min(start, compacted.size()));
  for (size_t s = start; !text.AtEnd(); ++s) {
    int code = 0;
    if (s >= compacted.size() || !text.Code(s, &code)) {
      *err = fmt::format(
          "the picture codes run past the end of the text at position {}", s);
      return false;
    }
    ++layout->stats.codes_read;
    Step step;
    step.code = s;
    step.value = static_cast<char>(code);
    step.out_begin = layout->text.size();
    step.quotes = text.quotes();
    const bool took = code == kRowBreakCode
                          ? RowBreak(&text, layout, &step, err)
                          : SpacesAndText(code, &text, layout, err);
    if (!took)
      return false;
    step.out_end = layout->text.size();
    layout->steps.push_back(step);
    // The program's buffer ends here; what it would do past it is not
    // modelled.
    if (layout->text.size() > kOutputLimit) {
      layout->over_limit = true;
      break;
    }
  }
  layout->final_quotes = text.quotes();
  return true;
}

size_t CountRows(const std::string& text) {
  // Row by row, each row's end found by memchr.
  size_t rows = 1;
  for (size_t at = text.find('\n'); at != std::string::npos;
       at = text.find('\n', at + 1))
    ++rows;
  return rows;
}

size_t WidestRow(const std::string& text) {
  // Row by row, each row's end found by memchr.
  size_t widest = 0;
  for (size_t at = 0;;) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos)
      return std::max(widest, text.size() - at);
    widest = std::max(widest, end - at);
    at = end + 1;
  }
}

}  // namespace portrait
