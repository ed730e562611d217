#include "fitter.h"

#include <vector>

#include "interpreter.h"
#include "location.h"

namespace portrait {

namespace {

constexpr size_t kMaxSpaces = 57;
constexpr size_t kMaxText = 34;

// Builds the codes of one picture while tracking the stream position.
class Fitter {
 public:
  Fitter(const Stream& stream, const Mask& mask, Fit* fit, std::string* err)
      : stream_(stream), mask_(mask), fit_(fit), err_(err) {}

  bool Fill();

 private:
  bool Fail(size_t row, size_t col, const std::string& why) {
    *err_ = WhereIn(mask_.name, row + 1, col + 1) + why;
    return false;
  }
  void Spaces(size_t count) {
    if (count > 0)
      fit_->codes += static_cast<char>(kSpaceBase + count);
    col_ += count;
  }
  void Text(size_t count) {
    col_ += count;
    for (; count > kMaxText; count -= kMaxText)
      fit_->codes += static_cast<char>(kTextBase + kMaxText);
    fit_->codes += static_cast<char>(kTextBase + count);
  }
  // Ends a row; inside the literal the last character is written again.
  void Break() {
    fit_->codes += static_cast<char>(kRowBreakCode);
    if (stream_.continued[p_])
      --p_;
    col_ = 0;
  }
  // True when a run may end at `end` and be followed by a space run, or by a
  // row break when `row_end`, with no required break skipped on the way.
  bool CanEnd(size_t end, bool row_end) const {
    if (end > stream_.chars.size())
      return false;
    const Place place = stream_.after[end];
    if (place == Place::kForbidden || (row_end && place == Place::kSpaceOnly))
      return false;
    for (size_t k = p_ + 1; k < end; ++k)
      if (stream_.after[k] == Place::kRequired)
        return false;
    return true;
  }
  size_t Centred(size_t row, size_t width) const;
  bool Head();
  bool FillRun(size_t row, const Run& run, size_t room, bool row_end);

  const Stream& stream_;
  const Mask& mask_;
  Fit* fit_;
  std::string* err_;
  size_t p_ = 0;    // stream characters written so far
  size_t col_ = 0;  // output column in the current row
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
  for (size_t row = 0; row < 2; ++row) {
    const size_t indent = row == 0 ? first : second;
    if (indent > kMaxSpaces)
      return Fail(row, 0,
                  "the row starts " + std::to_string(indent) +
                      " columns in, more than one space code (57)");
  }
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
    size_t required = 0;
    for (size_t k = p_ + 1; k < p_ + cells && k < size; ++k) {
      if (stream_.after[k] == Place::kRequired) {
        required = k;
        break;
      }
    }
    if (required != 0) {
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
      for (; need > kMaxText; need -= kMaxText, cells -= kMaxText)
        Text(kMaxText);
      Text(std::min(cells, kMaxText));
      fit_->cells_left = cells - need;
      p_ = size;
      done_ = true;
      return true;
    }
    // Otherwise end where the mask ends the run, or as near as allowed;
    // shorter wins a tie, so the picture keeps within its outline.
    for (size_t shift = 0; shift <= kMaxShift; ++shift) {
      if (shift < cells && CanEnd(p_ + cells - shift, row_end)) {
        Text(cells - shift);
        p_ += cells - shift;
        return true;
      }
      if (shift > 0 && shift <= room && CanEnd(p_ + cells + shift, row_end)) {
        Text(cells + shift);
        p_ += cells + shift;
        done_ = p_ == size;
        return true;
      }
    }
    return Fail(
        row, run.column + run.length - 1,
        "no place within " + std::to_string(kMaxShift) +
            " cells to end the run: the text here reads \"" +
            stream_.chars.substr(p_ + cells - std::min(cells, kMaxShift),
                                 2 * kMaxShift) +
            "\"");
  }
}

bool Fitter::Fill() {
  fit_->codes.clear();
  fit_->rows_used = 0;
  fit_->cells_left = 0;
  if (!Head())
    return false;
  fit_->rows_used = 2;
  for (size_t row = 2; row < mask_.rows.size() && !done_; ++row) {
    const auto& runs = mask_.rows[row];
    if (runs.empty())
      return Fail(row, 0,
                  "the row is empty; every row of a picture needs text");
    fit_->rows_used = row + 1;
    std::vector<portrait::Run> row_runs = runs;
    for (size_t r = 0; r < row_runs.size() && !done_; ++r) {
      if (row_runs[r].column < col_)
        return Fail(row, row_runs[r].column,
                    "the run before this one grew into it");
      const size_t gap = row_runs[r].column - col_;
      if (gap > kMaxSpaces)
        return Fail(row, col_,
                    "a gap of " + std::to_string(gap) +
                        " columns is wider than one space code (57)");
      const bool row_end = r + 1 == row_runs.size();
      const size_t room =
          row_end ? kMaxShift
                  : row_runs[r + 1].column -
                        (row_runs[r].column + row_runs[r].length) - 1;
      const std::string codes_before = fit_->codes;
      const size_t p_before = p_, col_before = col_;
      Spaces(gap);
      if (!FillRun(row, row_runs[r], room, row_end)) {
        if (row_end)
          return false;
        // No end fits before the next run: fill the gap and take both runs
        // as one.
        fit_->codes = codes_before;
        p_ = p_before;
        col_ = col_before;
        row_runs[r + 1].length += row_runs[r + 1].column - row_runs[r].column;
        row_runs[r + 1].column = row_runs[r].column;
        continue;
      }
      if (done_)
        for (size_t later = r + 1; later < row_runs.size(); ++later)
          fit_->cells_left += row_runs[later].length;
    }
    if (!done_)
      Break();
  }
  for (size_t row = fit_->rows_used; row < mask_.rows.size(); ++row)
    for (const portrait::Run& run : mask_.rows[row])
      fit_->cells_left += run.length;
  if (!done_) {
    const size_t last = mask_.rows.size() - 1;
    return Fail(
        last, 0,
        "the mask is too small: " + std::to_string(stream_.chars.size() - p_) +
            " characters of text are left after its last row");
  }
  return true;
}

}  // namespace

bool FitMask(const Stream& stream, const Mask& mask, Fit* fit,
             std::string* err) {
  Fitter fitter(stream, mask, fit, err);
  return fitter.Fill();
}

}  // namespace portrait
