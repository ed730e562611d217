#include "make/fitter.h"

#include <fmt/core.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "model/codes.h"
#include "model/interpreter.h"
#include "model/location.h"

namespace portrait {

namespace {

// For each stream position, the first required break at or after it (the
// stream's size plus one when there is none), so that no run has to search
// for one.
std::unique_ptr<size_t[]> NextRequired(const Stream& stream) {
  const size_t size = stream.chars.size();
  // Left uninitialised, as every entry is written below (libc++ 13 has no
  // make_unique_for_overwrite).
  std::unique_ptr<size_t[]> next_required(new size_t[size + 2]);
  const Place* after = stream.after.data();
  // A stretch at a time: up to and with a required break, every entry is
  // that break; after the last one, size + 1.
  for (size_t from = 0; from <= size + 1;) {
    const size_t next = static_cast<size_t>(
        std::find(after + from, after + size + 1, Place::kRequired) - after);
    std::fill(next_required.get() + from, next_required.get() + next + 1, next);
    from = next + 1;
  }
  return next_required;
}

// The least place a run may end at and be followed by a space run, or by a
// row break at a row's end: Place orders them from forbidden to required.
static_assert(Place::kForbidden < Place::kSpaceOnly &&
              Place::kSpaceOnly < Place::kAllowed &&
              Place::kAllowed < Place::kRequired);
constexpr Place LeastEnd(bool row_end) {
  return row_end ? Place::kAllowed : Place::kSpaceOnly;
}

// Room for the codes of a fit of `mask`, made once and enough for most: two
// codes a run and a row break a row, though no more than two a character of
// the text. More is made when a fit needs it.
size_t CodesRoom(const Mask& mask, size_t text) {
  size_t runs = 0;
  for (const std::vector<Run>& row : mask.rows)
    runs += row.size();
  return std::min(2 * runs + mask.rows.size(), 2 * text) + 8;
}

// No end for a run within reach.
constexpr size_t kNoEnd = static_cast<size_t>(-1);

// Builds the codes of one picture while tracking the stream position.
class Fitter {
 public:
  Fitter(const Stream& stream, const size_t* next_required, const Mask& mask,
         Fit* fit, std::string* err)
      : stream_(stream),
        chars_(stream.chars.data()),
        after_(stream.after.data()),
        continued_(stream.continued.data()),
        size_(stream.chars.size()),
        next_required_(next_required),
        mask_(mask),
        fit_(fit),
        codes_(fit->codes),
        err_(err) {}

  // Fits the whole stream; false with the mask row and column where not.
  bool Fill();

 private:
  // Fill, with the codes written into room made for them beforehand.
  bool FillRows();

  // Sets the error, placed at mask row `row` and column `col` (from 0).
  bool Fail(size_t row, size_t col, const std::string& why) {
    *err_ = WhereIn(mask_.name, row + 1, col + 1) + why;
    return false;
  }
  // Appends one code, with more room when what the codes have is full.
  void Put(int code) {
    if (next_ == limit_)
      Grow();
    *next_++ = static_cast<char>(code);
  }
  // Doubles the room for codes, keeping those written.
  void Grow();
  // Codes written so far.
  size_t Written() const { return static_cast<size_t>(next_ - codes_.data()); }
  // Writes a space run of `count` cells (none for 0), in codes of at most
  // kMaxSpaceRun spaces.
  void Spaces(size_t count) {
    col_ += count;
    for (; count > kMaxSpaceRun; count -= kMaxSpaceRun)
      Put(kSpaceBase + kMaxSpaceRun);
    if (count > 0)
      Put(kSpaceBase + static_cast<int>(count));
  }
  // The slots of one text code that starts at stream position `at` and may
  // take up to `most`: one less where it would end between the backslash
  // and the quote of an escape, which the program writes whole.
  size_t Chunk(size_t at, size_t most) const {
    const size_t end = at + most;
    if (most > 1 && end < size_ && chars_[end - 1] == '\\' &&
        chars_[end] == '"')
      return most - 1;
    return most;
  }
  // Writes the full codes of a stretch of `count` text slots from stream
  // position `at`, as long as more than one code's worth is left; returns
  // the slots left for the last code.
  size_t FullCodes(size_t at, size_t count);
  // Writes `count` text cells of the stream from position p_, in codes of
  // at most kMaxTextRun slots.
  void Text(size_t count) {
    col_ += count;
    if (count > kMaxTextRun)
      count = FullCodes(p_, count);
    Put(kTextBase + static_cast<int>(count));
  }
  // Ends a row; inside the literal the last character is written again.
  void Break() {
    Put(kRowBreakCode);
    if (continued_[p_])
      --p_;
    col_ = 0;
  }
  // The end nearest the mask's `end` of a run of `cells` that starts at
  // p_, at a place of at least `least`, not past `farthest`; shorter wins a
  // tie, so the picture keeps within its outline. kNoEnd when none is
  // within kMaxShift.
  size_t NearestEnd(size_t end, size_t cells, size_t farthest,
                    Place least) const {
    for (size_t shift = 0; shift <= kMaxShift; ++shift) {
      if (shift < cells && after_[end - shift] >= least)
        return end - shift;
      if (shift > 0 && end + shift <= farthest && after_[end + shift] >= least)
        return end + shift;
    }
    return kNoEnd;
  }
  // The indent that centres `width` characters on mask row `row`.
  size_t Centred(size_t row, size_t width) const;
  // Writes the two directive rows.
  bool Head();
  // Fills one run; see its definition.
  bool FillRun(size_t row, const Run& run, size_t room, bool row_end);
  // Fills one row from the third on.
  bool FillRow(size_t row);

  const Stream& stream_;
  const char* const chars_;      // the stream's characters
  const Place* const after_;     // what may stand after each of them
  const char* const continued_;  // a row break there continues the literal
  const size_t size_;            // characters of the stream
  const size_t* next_required_;  // see NextRequired
  const Mask& mask_;
  Fit* fit_;
  std::string& codes_;     // the fit's codes: room for them, while filling
  char* next_ = nullptr;   // where the next code goes in codes_
  char* limit_ = nullptr;  // the end of codes_
  std::string* err_;
  size_t p_ = 0;    // stream characters written so far
  size_t col_ = 0;  // output column in the current row
  bool done_ = false;
};

void Fitter::Grow() {
  const size_t written = Written();
  codes_.resize(2 * codes_.size());
  next_ = codes_.data() + written;
  limit_ = codes_.data() + codes_.size();
}

size_t Fitter::FullCodes(size_t at, size_t count) {
  while (count > kMaxTextRun) {
    const size_t chunk = Chunk(at, kMaxTextRun);
    Put(kTextBase + static_cast<int>(chunk));
    at += chunk;
    count -= chunk;
  }
  return count;
}

size_t Fitter::Centred(size_t row, size_t width) const {
  const auto& runs = mask_.rows[row];
  const size_t left = runs.front().column;
  const size_t right = runs.back().column + runs.back().length;
  const size_t middle = left + right;  // twice the centre
  return middle > width + 1 ? (middle - width) / 2 : 1;
}

bool Fitter::Head() {
  for (size_t row = 0; row < 2; ++row)
    if (row >= mask_.rows.size() || mask_.rows[row].empty())
      return Fail(row, 0,
                  "the first two rows hold the directives and must "
                  "have filled cells");
  const size_t first = Centred(0, stream_.include_length);
  const size_t second =
      Centred(1, stream_.define_word + 1 + stream_.define_rest);
  Spaces(first);
  Text(stream_.include_length);
  p_ = stream_.include_length;
  Break();
  Spaces(second);
  Text(stream_.define_word);
  Spaces(1);
  Text(stream_.define_rest);
  p_ = stream_.head;
  Break();
  return true;
}

// Fills one mask run of `run.length` cells; `room` is how far past its end
// the text may reach (the gap to the next run less one, or kMaxShift at a row
// end). Where no end fits, only a run that ends its row sets the error: any
// other is taken together with the next one.
bool Fitter::FillRun(size_t row, const Run& run, size_t room, bool row_end) {
  size_t cells = run.length;
  for (;;) {
    // A break that must fall inside the run splits it with one blank cell.
    const size_t required = next_required_[p_ + 1];
    if (required < p_ + cells && required < size_) {
      const size_t first = required - p_;
      Text(first);
      p_ = required;
      if (cells <= first + 1)
        return true;
      Spaces(1);
      cells -= first + 1;
      continue;
    }
    if (p_ + cells >= size_) {
      // The text ends in this run: its last code may keep slots to spare.
      const size_t need = size_ - p_;
      const size_t last = FullCodes(p_, need);
      cells -= need - last;
      Put(kTextBase + static_cast<int>(std::min(cells, kMaxTextRun)));
      fit_->cells_left = cells - last;
      p_ = size_;
      done_ = true;
      return true;
    }
    // Otherwise end where the mask ends the run, or as near as allowed. No
    // end may pass the next required break or the end of the text.
    const size_t end = p_ + cells;
    const size_t at =
        NearestEnd(end, cells,
                   std::min({end + std::min(room, kMaxShift), required, size_}),
                   LeastEnd(row_end));
    if (at != kNoEnd) {
      Text(at - p_);
      p_ = at;
      done_ = p_ == size_;
      return true;
    }
    if (!row_end)
      return false;
    return Fail(row, run.column + run.length - 1,
                fmt::format("no place within {} cells to end the run: the "
                            "text here reads \"{}\"",
                            kMaxShift,
                            stream_.chars.substr(
                                p_ + cells - std::min(cells, kMaxShift),
                                2 * kMaxShift)));
  }
}

// Fills mask row `row` (from the third on) run by run, until the text ends.
// A run with no end before the next one is taken together with it, the gap
// filled.
bool Fitter::FillRow(size_t row) {
  // Held apart from the mask, so that writing a code does not read the
  // mask's rows again.
  const std::span<const Run> runs(mask_.rows[row]);
  size_t taken_from = 0;  // where the run starts when it took in the one before
  bool taken = false;
  for (size_t r = 0; r < runs.size() && !done_; ++r) {
    Run run = runs[r];
    if (taken) {
      run.length += run.column - taken_from;
      run.column = taken_from;
      taken = false;
    }
    if (run.column < col_)
      return Fail(row, run.column, "the run before this one grew into it");
    const size_t gap = run.column - col_;
    const bool row_end = r + 1 == runs.size();
    const size_t room =
        row_end ? kMaxShift
                : runs[r + 1].column - (run.column + run.length) - 1;
    // Codes are only ever appended: their number is enough to undo a run.
    const size_t codes_before = Written();
    const size_t p_before = p_, col_before = col_;
    Spaces(gap);
    if (!FillRun(row, run, room, row_end)) {
      if (row_end)
        return false;
      next_ = codes_.data() + codes_before;
      p_ = p_before;
      col_ = col_before;
      taken_from = run.column;
      taken = true;
      continue;
    }
    if (done_)
      for (size_t later = r + 1; later < runs.size(); ++later)
        fit_->cells_left += runs[later].length;
  }
  if (!done_)
    Break();
  return true;
}

bool Fitter::Fill() {
  codes_.assign(CodesRoom(mask_, size_), '\0');
  next_ = codes_.data();
  limit_ = next_ + codes_.size();
  const bool filled = FillRows();
  codes_.resize(Written());
  return filled;
}

bool Fitter::FillRows() {
  fit_->rows_used = 0;
  fit_->cells_left = 0;
  fit_->chars_left = 0;
  fit_->complete = false;
  if (!Head())
    return false;
  fit_->rows_used = 2;
  for (size_t row = 2; row < mask_.rows.size() && !done_; ++row) {
    if (mask_.rows[row].empty())
      return Fail(row, 0,
                  "the row is empty; every row of a picture needs text");
    fit_->rows_used = row + 1;
    if (!FillRow(row))
      return false;
  }
  for (size_t row = fit_->rows_used; row < mask_.rows.size(); ++row)
    for (const Run& run : mask_.rows[row])
      fit_->cells_left += run.length;
  if (!done_) {
    fit_->chars_left = size_ - p_;
    return Fail(mask_.rows.size() - 1, 0,
                fmt::format("the mask is too small: {} characters of text are "
                            "left after its last row",
                            fit_->chars_left));
  }
  fit_->complete = true;
  return true;
}

}  // namespace

StreamFitter::StreamFitter(const Stream& stream)
    : stream_(stream), next_required_(NextRequired(stream)) {}

bool StreamFitter::Fit(const Mask& mask, portrait::Fit* fit,
                       std::string* err) const {
  Fitter fitter(stream_, next_required_.get(), mask, fit, err);
  return fitter.Fill();
}

bool FitMask(const Stream& stream, const Mask& mask, Fit* fit,
             std::string* err) {
  return StreamFitter(stream).Fit(mask, fit, err);
}

bool FitMasks(const Stream& stream, std::span<const Mask> masks,
              std::span<Fit> fits, std::string* err) {
  const StreamFitter fitter(stream);
  bool all = true;
  for (size_t k = 0; k < masks.size() && k < fits.size(); ++k) {
    std::string why;
    if (fitter.Fit(masks[k], &fits[k], &why))
      continue;
    if (all)
      *err = why;
    all = false;
    // A mask too small still has codes; any other fault ends the fitting.
    if (fits[k].chars_left == 0)
      return false;
  }
  return all;
}

PictureFigures FiguresOf(const Stream& stream, std::string_view codes,
                         size_t first_code, ClosingRow* closing) {
  FigureCounter counter(first_code);
  const size_t size = stream.chars.size();
  // The seventh quote, the escaped one before the literal's closing quote:
  // the code that writes it splices in the macro call.
  const size_t splice =
      stream.closing_quote >= 2 ? stream.closing_quote - 2 : std::string::npos;
  const size_t quote =
      stream.closing_quote >= 1 ? stream.closing_quote - 1 : std::string::npos;
  size_t p = 0;
  size_t row_text = 0;  // text characters of the row so far
  bool in_row = false;  // the closing quote is in this row
  ClosingRow own;
  ClosingRow& found = closing ? *closing : own;
  found.row = found.before = found.after = 0;
  found.row_text.clear();
  for (const char code : codes) {
    if (p >= size)
      break;
    if (IsRowBreakCode(code)) {
      if (in_row)
        found.after = row_text - found.before - 1;
      in_row = false;
      found.row_text.push_back(row_text);
      row_text = 0;
      const bool continued = stream.continued[p];
      counter.RowBreak(continued);
      if (continued)
        --p;
    } else if (IsSpaceCode(code)) {
      counter.Spaces(code, static_cast<size_t>(code - kSpaceBase));
    } else if (IsTextCode(code)) {
      const size_t slots = static_cast<size_t>(code - kTextBase);
      const size_t written = std::min(slots, size - p);
      counter.Text(code, slots, written, p <= splice && splice < p + written);
      if (p <= quote && quote < p + written) {
        found.before = row_text + (quote - p);
        found.row = found.row_text.size();
        in_row = true;
      }
      row_text += written;
      p += written;
    } else {
      counter.Other(code);
    }
  }
  if (in_row)
    found.after = row_text - found.before - 1;
  found.row_text.push_back(row_text);
  return counter.Figures();
}

Mask CellsOfCodes(std::string_view codes, const std::string& name) {
  Mask mask;
  mask.name = name;
  mask.rows.emplace_back();
  size_t column = 0;
  for (char code : codes) {
    const int c = static_cast<unsigned char>(code);
    if (IsRowBreakCode(c)) {
      mask.rows.emplace_back();
      column = 0;
    } else if (IsSpaceCode(c)) {
      column += static_cast<size_t>(c - kSpaceBase);
    } else if (IsTextCode(c)) {
      const size_t length = static_cast<size_t>(c - kTextBase);
      std::vector<Run>& row = mask.rows.back();
      if (!row.empty() && row.back().column + row.back().length == column)
        row.back().length += length;
      else
        row.push_back(Run{column, length});
      column += length;
    }
  }
  while (!mask.rows.empty() && mask.rows.back().empty())
    mask.rows.pop_back();
  return mask;
}

}  // namespace portrait
