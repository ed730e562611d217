/*
 * Turns the steps of a laid-out picture into counts and renders them. Measure hands each layout to
 * MeasureLayout, which feeds its codes in order to a FigureCounter; the counter keeps running
 * totals and Figures() completes them. Measure then replaces the rows, widest row and characters
 * printed by values taken from the text itself. FiguresTable and FiguresJson both walk
 * kFigureNames, so a figure's place there sets its place in both outputs.
 */
#include "check/figures.h"

#include <fmt/core.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace portrait {

namespace {

constexpr FigureName kFigureNames[] = {
    {Figure::kFirstCode, "first_code", "first code"},
    {Figure::kCodesRead, "codes_read", "codes read"},
    {Figure::kRowBreaks, "row_breaks", "row break codes"},
    {Figure::kSpaceCodes, "space_codes", "space codes"},
    {Figure::kTextCodes, "text_codes", "text codes"},
    {Figure::kRows, "rows", "rows printed"},
    {Figure::kWidestRow, "widest_row", "widest row"},
    {Figure::kPrinted, "printed", "characters printed"},
    {Figure::kSpaceSlots, "space_slots", "space slots (spaces written)"},
    {Figure::kSlotsOffered, "slots_offered", "text slots offered"},
    {Figure::kSlotsSpare, "slots_spare",
     "slots to spare in the last text code"},
    {Figure::kRowsContinued, "rows_continued",
     "rows continued with a backslash"},
    {Figure::kLongestSpaceRun, "longest_space_run", "longest space run"},
    {Figure::kLongestTextStretch, "longest_text_stretch",
     "longest text stretch"},
    {Figure::kCodesAfterSplice, "codes_after_splice",
     "codes read after the splice"},
};
// A new figure needs an enumerator, a kFigureCount one higher and an entry above; a table of
// another length does not compile.
static_assert(std::size(kFigureNames) == kFigureCount);

}  // namespace

std::span<const FigureName> FigureNames() { return kFigureNames; }

FigureCounter::FigureCounter(size_t first_code) {
  f_[Figure::kFirstCode] = first_code;
}

// The step shared by all kinds of code. It overwrites `last_`, so callers must check the code
// before first.
void FigureCounter::Code(char code) {
  if (f_.first_codes.size() < kFirstCodes)
    f_.first_codes += code;
  ++f_[Figure::kCodesRead];
  last_ = code;
}

void FigureCounter::RowBreak(bool continued) {
  // A row ends after text: never after spaces, another break or nothing.
  if (!IsTextCode(last_))
    ++irregular_;
  Code(static_cast<char>(kRowBreakCode));
  ++f_[Figure::kRowBreaks];
  if (continued)
    ++f_[Figure::kRowsContinued];
  // Taken before `column_` is reset. The last row has no break after it, so Figures() accounts for
  // that one.
  f_[Figure::kWidestRow] = std::max(f_[Figure::kWidestRow], column_);
  ++f_[Figure::kPrinted];  // the newline
  column_ = 0;
  stretch_ = 0;
}

// The first code of a picture passes the check, since `last_` is still 0 then. Spaces also end a
// stretch of text codes.
void FigureCounter::Spaces(char code, size_t spaces) {
  if (IsSpaceCode(last_))
    ++irregular_;
  Code(code);
  ++f_[Figure::kSpaceCodes];
  f_[Figure::kSpaceSlots] += spaces;
  f_[Figure::kPrinted] += spaces;
  f_[Figure::kLongestSpaceRun] = std::max(f_[Figure::kLongestSpaceRun], spaces);
  column_ += spaces;
  stretch_ = 0;
}

void FigureCounter::Text(char code, size_t slots, size_t written,
                         bool splices) {
  // A first code of text, or text after text that was not a full code.
  if (last_ == 0 || (IsTextCode(last_) && last_ != kLastTextCode))
    ++irregular_;
  Code(code);
  ++f_[Figure::kTextCodes];
  f_[Figure::kSlotsOffered] += slots;
  // Assigned, not added, so the last text code read decides. The minimum keeps the unsigned
  // difference from wrapping: 34 slots with 30 written leave 4, and with 36 written leave 0.
  f_[Figure::kSlotsSpare] = slots - std::min(slots, written);
  f_[Figure::kPrinted] += written;
  column_ += written;
  // The stretch grows by slots offered, not characters written: a code of 34 slots followed by one
  // of 11 makes 45.
  stretch_ += slots;
  f_[Figure::kLongestTextStretch] =
      std::max(f_[Figure::kLongestTextStretch], stretch_);
  // Code() has already counted this code, so the position is at least 1 and 0 can mean that no
  // splice was made.
  if (splices)
    splice_at_ = f_[Figure::kCodesRead];
}

void FigureCounter::Other(char code) {
  // It writes nothing, yet it is read, and a picture that has one is not
  // regular.
  ++irregular_;
  Code(code);
  stretch_ = 0;
}

// Works on a copy, so it can be called between codes without disturbing the count.
PictureFigures FigureCounter::Figures() const {
  PictureFigures f = f_;
  const size_t read = f[Figure::kCodesRead];
  // Breaks separate rows, so one break makes two rows; a picture without codes has none.
  f[Figure::kRows] = read == 0 ? 0 : f[Figure::kRowBreaks] + 1;
  f[Figure::kWidestRow] = std::max(f[Figure::kWidestRow], column_);
  // With 40 codes read and the splice in the 37th, 3 come after it. The result is 0 both without a
  // splice and when the last code makes it.
  f[Figure::kCodesAfterSplice] = splice_at_ == 0 ? 0 : read - splice_at_;
  // A picture ends on text.
  f.irregular = irregular_ + (read > 0 && !IsTextCode(last_) ? 1 : 0);
  // An empty picture breaks no rule but still does not count as regular.
  f.regular = read > 0 && f.irregular == 0;
  return f;
}

PictureFigures MeasureLayout(size_t first_code, const Layout& layout) {
  FigureCounter counter(first_code);
  const std::vector<Step>& steps = layout.steps;
  for (size_t k = 0; k < steps.size(); ++k) {
    const Step& step = steps[k];
    const char code = step.value;
    // The characters this step wrote, which for a text code may differ from the slots its value
    // offers.
    const size_t written = step.out_end - step.out_begin;
    if (IsRowBreakCode(code)) {
      counter.RowBreak(step.replaced != 0);
    } else if (IsTextCode(code)) {
      // The splice is made while the code that writes the seventh quote
      // runs; the quotes met before the next code tell which one that was.
      const int after =
          k + 1 < steps.size() ? steps[k + 1].quotes : layout.final_quotes;
      // The splice belongs to the code during which the quote count crosses kSpliceQuote: one that
      // starts at 6 quotes and whose successor starts at 7 or more. The last step has no successor
      // and uses the layout's final count.
      counter.Text(code, static_cast<size_t>(code - kTextBase), written,
                   step.quotes < kSpliceQuote && after >= kSpliceQuote);
    } else if (IsSpaceCode(code)) {
      counter.Spaces(code, written);
    } else {
      counter.Other(code);
    }
  }
  return counter.Figures();
}

Figures Measure(const Analysis& checked) {
  Figures f;
  f.stored = checked.program.source.Stored().size();
  f.compacted = checked.program.compacted.size();
  f.codes_begin = checked.codes_begin;
  f.caption_begin = checked.caption_begin;
  f.quote = checked.quote;
  for (size_t k = 0; k < kPictures; ++k) {
    const Layout& l = checked.layouts[k];
    PictureFigures& p = f.pictures[k];
    // Assigns the whole record, so the corrections from the text have to follow it.
    p = MeasureLayout(ProbeValue(checked.program, kDialects[k]), l);
    // What the text shows is the last word on its size.
    p[Figure::kRows] = CountRows(l.text);
    p[Figure::kWidestRow] = WidestRow(l.text);
    p[Figure::kPrinted] = l.text.size();
  }
  return f;
}

namespace {

std::string N(size_t v) { return fmt::format("{}", v); }

// Turns the half-open [begin, end) into inclusive positions and a length: 10 and 15 give "10-14
// (5)". An empty range returns early, which also keeps `end - 1` from wrapping at 0.
std::string Range(size_t begin, size_t end) {
  if (end <= begin)
    return "none";
  return fmt::format("{}-{} ({})", begin, end - 1, end - begin);
}

// Renders rows of cells as a table with aligned columns.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  // A first pass finds the widest cell of each column, so the padding below, width less cell size,
  // cannot go negative. Sizes are in bytes.
  std::vector<size_t> width;
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) {
      if (width.size() <= c)
        width.push_back(0);
      width[c] = std::max(width[c], row[c].size());
    }
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    out += "|";
    for (size_t c = 0; c < rows[r].size(); ++c)
      out += " " + rows[r][c] + std::string(width[c] - rows[r][c].size(), ' ') +
             " |";
    out += "\n";
    // The first row is the heading. The rule under it has two dashes more than the column's width,
    // for the space on either side of a cell.
    if (r == 0) {
      out += "|";
      for (size_t w : width)
        out += std::string(w + 2, '-') + "|";
      out += "\n";
    }
  }
  return out;
}

}  // namespace

// A test looks for the pictures' table word for word in docs/figures.md, so a changed label or
// spacing has to be changed there too.
std::string FiguresTable(const Figures& f) {
  std::string out = fmt::format(
      "stored text: {} characters ({} bytes with the terminator)\n"
      "compacted text: {} characters\n\n",
      f.stored, f.stored + 1, f.compacted);
  // Neighbouring ranges share a bound, so the parts leave no gap. The compacted length must be at
  // least 1, because the closing parenthesis is placed at that length less one.
  out += Table({
      {"compacted positions", "content"},
      {Range(0, f.codes_begin), "preamble, ending with the opening quote"},
      {Range(f.codes_begin, f.caption_begin), "picture codes"},
      {Range(f.caption_begin, f.quote), "caption"},
      {N(f.quote), "the fourth double quote"},
      {Range(f.quote + 1, f.compacted - 1), "text of main"},
      {N(f.compacted - 1), ") added by the compaction"},
  });
  out += "\n";
  std::vector<std::vector<std::string>> rows = {
      {"", "picture 1", "picture 2", "picture 3"},
      {"chosen by", "C build", "C++98 build", "C++11 build"}};
  // Adds one row: the name, then what `value` returns for each picture, in the order of the
  // heading.
  auto add = [&](const std::string& name, auto value) {
    std::vector<std::string> row = {name};
    for (const PictureFigures& p : f.pictures)
      row.push_back(value(p));
    rows.push_back(row);
  };
  for (const FigureName& name : FigureNames())
    add(std::string(name.label), [&name](const PictureFigures& p) {
      const size_t v = p[name.figure];
      if (name.figure != Figure::kCodesRead)
        return N(v);
      // Codes read also shows where they stand: 6 codes from position 77 give "6 (77-82)". With no
      // codes there is no last position, so the bare count is shown.
      const size_t first = p[Figure::kFirstCode];
      return v == 0 ? N(v) : fmt::format("{} ({}-{})", v, first, first + v - 1);
    });
  add("first eight codes",
      [](const PictureFigures& p) { return "`" + p.first_codes + "`"; });
  add("regular form",
      [](const PictureFigures& p) { return p.regular ? "yes" : "no"; });
  return out + Table(rows);
}

std::string FiguresJson(const Figures& f) {
  using nlohmann::ordered_json;
  // ordered_json keeps the order of insertion, where the plain json type would sort the keys.
  ordered_json pictures = ordered_json::array();
  for (size_t k = 0; k < f.pictures.size(); ++k) {
    const PictureFigures& p = f.pictures[k];
    ordered_json picture = {{"picture", k + 1},
                            {"dialect", DialectName(kDialects[k])}};
    for (const FigureName& name : FigureNames())
      picture[std::string(name.key)] = p[name.figure];
    picture[std::string(kFirstCodesKey)] = p.first_codes;
    picture[std::string(kRegularKey)] = p.regular;
    pictures.push_back(std::move(picture));
  }
  // The pairs are half-open, unlike the table's ranges: a part printed there as 10-14 is [10, 15]
  // here. A braced pair that starts with a number becomes a JSON array, while the outer list of
  // pairs that start with strings becomes an object.
  const ordered_json parts = {{"preamble", {0, f.codes_begin}},
                              {"codes", {f.codes_begin, f.caption_begin}},
                              {"caption", {f.caption_begin, f.quote}},
                              {"quote", f.quote},
                              {"main", {f.quote + 1, f.compacted - 1}},
                              {"close", f.compacted - 1}};
  const ordered_json all = {{"stored", f.stored},
                            {"compacted", f.compacted},
                            {"parts", parts},
                            {"pictures", pictures}};
  // A code outside the alphabet may be any byte: one that is not UTF-8 is
  // written as U+FFFD rather than failing the whole output.
  return all.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace portrait
