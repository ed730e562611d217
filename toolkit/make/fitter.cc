#include "make/fitter.h"

#include <fmt/core.h>

#include <algorithm>
#include <memory>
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
  size_t next = size + 1;
  next_required[size + 1] = next;
  for (size_t k = size + 1; k-- > 0;) {
    if (stream.after[k] == Place::kRequired)
      next = k;
    next_required[k] = next;
  }
  return next_required;
}

// Builds the codes of one picture while tracking the stream position.
class Fitter {
 public:
  Fitter(const Stream& stream, const size_t* next_required, const Mask& mask,
         Fit* fit, std::string* err)
      : stream_(stream),
        next_required_(next_required),
        mask_(mask),
        fit_(fit),
        err_(err) {}

  // Fits the whole stream; false with the mask row and column where not.
  bool Fill();

 private:
  // Sets the error, placed at mask row `row` and column `col` (from 0).
  bool Fail(size_t row, size_t col, const std::string& why) {
    *err_ = WhereIn(mask_.name, row + 1, col + 1) + why;
    return false;
  }
  // Writes a space run of `count` cells (none for 0), in codes of at most
  // kMaxSpaceRun spaces.
  void Spaces(size_t count) {
    col_ += count;
    for (; count > kMaxSpaceRun; count -= kMaxSpaceRun)
      fit_->codes += static_cast<char>(kSpaceBase + kMaxSpaceRun);
    if (count > 0)
      fit_->codes += static_cast<char>(kSpaceBase + count);
  }
  // The slots of one text code that starts at stream position `at` and may
  // take up to `most`: one less where it would end between the backslash
  // and the quote of an escape, which the program writes whole.
  size_t Chunk(size_t at, size_t most) const {
    const std::string& chars = stream_.chars;
    const size_t end = at + most;
    if (most > 1 && end < chars.size() && chars[end - 1] == '\\' &&
        chars[end] == '"')
      return most - 1;
    return most;
  }
  // Writes `count` text cells of the stream from position p_, in codes of
  // at most kMaxTextRun slots.
  void Text(size_t count) {
    col_ += count;
    for (size_t at = p_; count > kMaxTextRun;) {
      const size_t chunk = Chunk(at, kMaxTextRun);
      fit_->codes += static_cast<char>(kTextBase + chunk);
      at += chunk;
      count -= chunk;
    }
    fit_->codes += static_cast<char>(kTextBase + count);
  }
  // Ends a row; inside the literal the last character is written again.
  void Break() {
    fit_->codes += static_cast<char>(kRowBreakCode);
    if (stream_.continued[p_])
      --p_;
    col_ = 0;
  }
  // The first required break after the p_ characters written, or `limit`
  // when none stands before it.
  size_t FirstRequired(size_t limit) const {
    return std::min(next_required_[p_ + 1], limit);
  }
  // True when a run may end at `end` and be followed by a space run, or by a
  // row break when `row_end`, with no required break skipped on the way:
  // the first one after the text written is at `required`.
  bool CanEnd(size_t end, bool row_end, size_t required) const {
    if (end > stream_.chars.size())
      return false;
    const Place place = stream_.after[end];
    if (place == Place::kForbidden || (row_end && place == Place::kSpaceOnly))
      return false;
    return required >= end;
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
  const size_t* next_required_;  // see NextRequired
  const Mask& mask_;
  Fit* fit_;
  std::string* err_;
  size_t p_ = 0;               // stream characters written so far
  size_t col_ = 0;             // output column in the current row
  std::vector<Run> row_runs_;  // the runs of the row being filled
  bool done_ = false;
};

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
// end).
bool Fitter::FillRun(size_t row, const Run& run, size_t room, bool row_end) {
  const size_t size = stream_.chars.size();
  size_t cells = run.length;
  for (;;) {
    // A break that must fall inside the run splits it with one blank cell.
    // The search goes on as far as any end the run may move to.
    const size_t inside = std::min(p_ + cells, size);
    const size_t required =
        FirstRequired(std::min(p_ + cells + kMaxShift, size));
    if (required < inside) {
      const size_t first = required - p_;
      Text(first);
      p_ = required;
      if (cells <= first + 1)
        return true;
      Spaces(1);
      cells -= first + 1;
      continue;
    }
    if (p_ + cells >= size) {
      // The text ends in this run: its last code may keep slots to spare.
      size_t need = size - p_;
      for (size_t at = p_; need > kMaxTextRun;) {
        const size_t chunk = Chunk(at, kMaxTextRun);
        fit_->codes += static_cast<char>(kTextBase + chunk);
        at += chunk;
        need -= chunk;
        cells -= chunk;
      }
      fit_->codes +=
          static_cast<char>(kTextBase + std::min(cells, kMaxTextRun));
      fit_->cells_left = cells - need;
      p_ = size;
      done_ = true;
      return true;
    }
    // Otherwise end where the mask ends the run, or as near as allowed;
    // shorter wins a tie, so the picture keeps within its outline.
    for (size_t shift = 0; shift <= kMaxShift; ++shift) {
      if (shift < cells && CanEnd(p_ + cells - shift, row_end, required)) {
        Text(cells - shift);
        p_ += cells - shift;
        return true;
      }
      if (shift > 0 && shift <= room &&
          CanEnd(p_ + cells + shift, row_end, required)) {
        Text(cells + shift);
        p_ += cells + shift;
        done_ = p_ == size;
        return true;
      }
    }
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
bool Fitter::FillRow(size_t row) {
  std::vector<Run>& runs = row_runs_;
  runs.assign(mask_.rows[row].begin(), mask_.rows[row].end());
  for (size_t r = 0; r < runs.size() && !done_; ++r) {
    if (runs[r].column < col_)
      return Fail(row, runs[r].column, "the run before this one grew into it");
    const size_t gap = runs[r].column - col_;
    const bool row_end = r + 1 == runs.size();
    const size_t room =
        row_end ? kMaxShift
                : runs[r + 1].column - (runs[r].column + runs[r].length) - 1;
    // Codes are only ever appended: their number is enough to undo a run.
    const size_t codes_before = fit_->codes.size();
    const size_t p_before = p_, col_before = col_;
    Spaces(gap);
    if (!FillRun(row, runs[r], room, row_end)) {
      if (row_end)
        return false;
      // No end fits before the next run: fill the gap and take both runs
      // as one.
      fit_->codes.resize(codes_before);
      p_ = p_before;
      col_ = col_before;
      runs[r + 1].length += runs[r + 1].column - runs[r].column;
      runs[r + 1].column = runs[r].column;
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
  fit_->codes.clear();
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
    fit_->chars_left = stream_.chars.size() - p_;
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
