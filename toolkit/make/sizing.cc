#include "make/sizing.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "drawing/picture_box.h"
#include "model/codes.h"

namespace portrait {

size_t PrintedExtent(const Mask& mask, size_t rows) {
  rows = std::min(rows, mask.rows.size());
  size_t extent = rows == 0 ? 0 : rows - 1;  // the newlines between them
  for (size_t r = 0; r < rows; ++r) {
    const std::vector<Run>& row = mask.rows[r];
    extent += row.empty() ? 0 : row.back().column + row.back().length;
  }
  return extent;
}

namespace {

// The fewest rows a picture has: the two directive rows and one of text.
constexpr size_t kFewestRows = 3;
// The most rows and columns a picture can print within the buffer: every
// row prints a character and a newline at least.
constexpr size_t kMostRows = kOutputLimit / 2;
constexpr size_t kMostColumns = kOutputLimit;
// How far from the proportional width the columns may go to end the text on
// the last row, as a share of it (1 in kNarrowing), and how many rows more
// than the fewest may be tried for it.
constexpr size_t kNarrowing = 8;
constexpr size_t kMoreRows = 3;
// Cells a run keeps when cells are taken from its ends.
constexpr size_t kKeptInRun = 2;

// How the text takes the drawing at one size tried.
struct SizeTried {
  size_t rows = 0, columns = 0;  // the size tried
  // The cells: the sizer's own at that size, kept as long as it is, or
  // cells of the trial's own.
  const Mask* shared = nullptr;
  Mask own;
  const Mask& mask() const { return shared ? *shared : own; }
  Fit fit;
  bool fits = false;     // the text ends inside the mask
  bool on_last = false;  // ... on its last row
  // The rows the text reaches (all of them when it does not fit) would
  // print more than the buffer holds: no larger size can be printed.
  bool over = false;
  // The text reaches the last row or runs past it: fewer cells would not
  // make it end sooner.
  bool Reaches() const { return !fits || on_last; }
};

// The text of `fitter` poured into `t`'s cells, at the size they stand for.
void Pour(const StreamFitter& fitter, SizeTried* t) {
  std::string why;
  const Mask& mask = t->mask();
  t->fits = fitter.Fit(mask, &t->fit, &why);
  t->on_last = t->fits && t->fit.rows_used == mask.rows.size();
  t->over = PrintedExtent(mask, t->fits ? t->fit.rows_used : mask.rows.size()) >
            kOutputLimit;
}

// The text of `fitter` poured into `mask`, the size it stands for.
SizeTried FitInto(const StreamFitter& fitter, Mask mask, size_t rows,
                  size_t columns) {
  SizeTried t;
  t.rows = rows;
  t.columns = columns;
  t.own = std::move(mask);
  Pour(fitter, &t);
  return t;
}

// `mask` with `count` cells taken from the ends of its rows, spread evenly
// over the rows from the third to the one before the last, from the
// longest run of each, the left and right ends in turn; a run keeps
// kKeptInRun cells. The directive rows and the last row stay whole.
Mask Thinned(const Mask& mask, size_t count) {
  Mask out = mask;
  std::vector<Run*> runs;
  for (size_t r = 2; r + 1 < out.rows.size(); ++r) {
    auto& row = out.rows[r];
    auto longest = std::max_element(
        row.begin(), row.end(),
        [](const Run& a, const Run& b) { return a.length < b.length; });
    if (longest != row.end() && longest->length > kKeptInRun)
      runs.push_back(&*longest);
  }
  const size_t n = runs.size();
  for (size_t i = 0; i < n; ++i) {
    // The rows' shares differ by one at most, and grow one at a time as
    // `count` does.
    const size_t share = count * (i + 1) / n - count * i / n;
    Run& run = *runs[i];
    const size_t take = std::min(share, run.length - kKeptInRun);
    run.column += take / 2;
    run.length -= take;
  }
  return out;
}

// `mask` with its last row's longest run `cells` cells longer, on both
// sides in turn, as far as the left edge allows.
Mask WidenedLastRow(const Mask& mask, size_t cells) {
  Mask out = mask;
  if (out.rows.empty() || out.rows.back().empty())
    return out;
  auto& row = out.rows.back();
  auto longest = std::max_element(
      row.begin(), row.end(),
      [](const Run& a, const Run& b) { return a.length < b.length; });
  const size_t before =
      longest == row.begin()
          ? 0
          : std::prev(longest)->column + std::prev(longest)->length + 1;
  const size_t left =
      std::min(cells / 2, longest->column - std::min(longest->column, before));
  longest->column -= left;
  longest->length += cells;
  // A run widened into the next one joins it.
  for (auto next = std::next(longest);
       next != row.end() && next->column <= longest->column + longest->length;
       next = row.erase(next))
    longest->length = std::max(longest->column + longest->length,
                               next->column + next->length) -
                      longest->column;
  return out;
}

// Cells Thinned can take from `mask` at most.
size_t ThinnableCells(const Mask& mask) {
  size_t cells = 0;
  for (size_t r = 2; r + 1 < mask.rows.size(); ++r) {
    size_t longest = 0;
    for (const Run& run : mask.rows[r])
      longest = std::max(longest, run.length);
    if (longest > kKeptInRun)
      cells += longest - kKeptInRun;
  }
  return cells;
}

// Between `yes`, where `holds` is true, and `no`, where it is false (on
// either side of it), a place where it turns: holds there and not at the
// next one towards `no`. The search starts at `guess` and steps away from
// it by steps that double, then halves the step: a guess near the turn
// costs a few tries, one far off no more than twice the halving alone.
template <typename Holds>
size_t Turn(size_t yes, size_t no, size_t guess, Holds holds) {
  const bool up = no > yes;
  // `at` lies strictly between yes and no.
  auto between = [&](size_t at) {
    return up ? at > yes && at < no : at < yes && at > no;
  };
  auto gap = [&] { return up ? no - yes : yes - no; };
  if (gap() > 1 && between(guess)) {
    // From the guess, towards the side the turn lies on.
    const bool there = holds(guess);
    (there ? yes : no) = guess;
    for (size_t step = 1; gap() > 1; step *= 2) {
      const bool ahead = there == up;  // the turn lies above the guess
      const size_t from = there ? yes : no;
      const size_t at = ahead ? from + step : from - std::min(from, step);
      if (!between(at))
        break;
      if (holds(at) != there) {
        (there ? no : yes) = at;
        break;
      }
      (there ? yes : no) = at;
    }
  }
  while (gap() > 1) {
    const size_t mid = up ? yes + gap() / 2 : yes - gap() / 2;
    (holds(mid) ? yes : no) = mid;
  }
  return yes;
}

// The sizes of one drawing tried for one text, each scaled once.
class Tries {
 public:
  Tries(const StreamFitter& fitter, const Sizer& sizer, const SummedArea& table)
      : fitter_(fitter), sizer_(sizer), table_(table) {}

  // The drawing at `rows` x `columns`.
  const SizeTried& At(size_t rows, size_t columns) {
    auto [it, made] = tried_.try_emplace({rows, columns});
    if (!made)
      return it->second;
    if (rows > kMostRows || columns > kMostColumns) {
      it->second.rows = rows;
      it->second.columns = columns;
      it->second.over = true;
      return it->second;
    }
    it->second.rows = rows;
    it->second.columns = columns;
    it->second.shared = &sizer_.CellsAt(rows, columns);
    Pour(fitter_, &it->second);
    return it->second;
  }
  // The drawing at `rows` rows, in its proportions.
  const SizeTried& At(size_t rows) {
    return At(rows, ColumnsFor(table_.shape(), rows));
  }

  const StreamFitter& fitter() const { return fitter_; }

 private:
  const StreamFitter& fitter_;
  const Sizer& sizer_;
  const SummedArea& table_;
  std::map<std::pair<size_t, size_t>, SizeTried> tried_;
};

// The cells of `table`'s drawing at its own size, its rule's threshold
// applied; a dithered shape, or a photograph's tones, fill cells in
// proportion to their coverage.
double CellsAtOwnSize(const Drawing& shape) {
  uint64_t cells = 0;
  const bool shaded = shape.rule.dither || shape.rule.tone;
  // Each kind summed without a branch, so that the compiler can do many
  // cells at once.
  if (shaded) {
    for (const uint16_t c : shape.coverage)
      cells += c;
  } else {
    cells = CountAtLeast(shape.coverage, shape.rule.threshold) * kFullCover;
  }
  return static_cast<double>(cells) / kFullCover;
}

// Filled cells of the drawing scaled to `rows` rows in its proportions.
size_t CellsAt(const SummedArea& table, size_t rows) {
  return table.MaskAt(rows, ColumnsFor(table.shape(), rows)).Cells();
}

// The rows at which the cells of `shape` (`cells` at its own size) would
// about hold `need` characters, as a start for the search of the size:
// cells grow with the square of the scale. An outline grows more slowly,
// so its cells are counted at two sizes, and the growth between them says
// how far to go. False when the shape has no filled cell.
bool StartingRows(const Drawing& shape, double cells, const SummedArea& table,
                  double need, size_t* rows) {
  if (cells < 1)
    return false;
  const double guess =
      static_cast<double>(shape.rows) * std::sqrt(need / cells);
  *rows = static_cast<size_t>(std::lround(std::min(guess, 1e9)));
  if (shape.rule.outline == 0)
    return true;
  const size_t at = std::clamp(*rows, kFewestRows, kMostRows / 2);
  const double first = static_cast<double>(CellsAt(table, at));
  const double second = static_cast<double>(CellsAt(table, 2 * at));
  if (first == 0 || second == 0) {
    *rows = 2 * at;
    return true;
  }
  // Cells grow as rows to the power `growth`, between 1 and 2.
  const double growth = std::clamp(std::log2(second / first), 1.0, 2.0);
  *rows = static_cast<size_t>(std::lround(std::min(
      static_cast<double>(at) * std::pow(need / first, 1.0 / growth), 1e9)));
  return true;
}

// The step after `taken` steps of `step` rows: the start is seldom more
// than a row or two off, so one row twice, then steps that double.
size_t NextStep(size_t step, size_t taken) { return taken < 2 ? 1 : 2 * step; }

// The fewest rows from kFewestRows up at which the text fits the drawing
// in its proportions, searched from `start` by steps that grow (NextStep)
// and then halve; 0 when every size that holds it prints more than the
// buffer can.
size_t FewestRows(Tries* tries, size_t start) {
  size_t rows = std::clamp(start, kFewestRows, kMostRows);
  size_t fits = 0, short_of = 0;  // rows that fit, rows that do not (0: none)
  // Where the text fits, printable or not: the fewest rows that hold it
  // print the least, so only they need be printable.
  const auto holds = [&](size_t at) { return tries->At(at).fits; };
  if (holds(rows)) {
    fits = rows;
    for (size_t step = 1, taken = 1; fits > kFewestRows;
         step = NextStep(step, taken++)) {
      const size_t at = fits > kFewestRows + step ? fits - step : kFewestRows;
      if (!holds(at)) {
        short_of = at;
        break;
      }
      fits = at;
    }
    if (short_of == 0)
      return fits;
  } else {
    short_of = rows;
    for (size_t step = 1, taken = 1;; step = NextStep(step, taken++)) {
      const size_t at = short_of + step;
      if (holds(at)) {
        fits = at;
        break;
      }
      if (tries->At(at).over) {
        // Nothing from here on fits the buffer: the fewest that fit lie
        // below, if any do.
        fits = at;
        break;
      }
      short_of = at;
    }
  }
  while (fits - short_of > 1) {
    const size_t mid = short_of + (fits - short_of) / 2;
    (holds(mid) ? fits : short_of) = mid;
  }
  return holds(fits) && !tries->At(fits).over ? fits : 0;
}

// `on_last` (whose text ends on its last row) or a trial a column or two
// narrower whose text ends further along that row, while it leaves more
// than three quarters of the row's cells blank: a last row of one word
// under a wide drawing is a picture short of its drawing. No fewer than
// `fewest` columns.
const SizeTried* FilledFurther(Tries* tries, const SizeTried& on_last,
                               size_t fewest) {
  const SizeTried* best = &on_last;
  for (size_t columns = on_last.columns; columns > fewest;) {
    const size_t last_row = RowCells(best->mask().rows.back());
    if (4 * best->fit.cells_left <= 3 * last_row)
      break;
    const SizeTried& narrower = tries->At(on_last.rows, --columns);
    if (!narrower.on_last || narrower.fit.cells_left >= best->fit.cells_left)
      break;
    best = &narrower;
  }
  return best;
}

// At `rows` rows, the most columns up to the proportional ones, and no
// fewer than kNarrowing allows, at which the text reaches the last row:
// the trial there, if the text ends on that row. Else `snug` gets the
// fitting trial with the fewest cells left after the text among those
// columns: the text runs past the last row at the columns found, so it fits
// from one more on.
const SizeTried* NarrowedToLast(Tries* tries, const SummedArea& table,
                                size_t rows, const SizeTried** snug) {
  const size_t columns = ColumnsFor(table.shape(), rows);
  const size_t fewest = columns - std::min(columns - 1, columns / kNarrowing);
  const SizeTried& full = tries->At(rows, columns);
  *snug = &full;
  if (full.Reaches())
    return full.on_last ? FilledFurther(tries, full, fewest) : nullptr;
  // A column fewer takes about the mask's cells over its columns; the text
  // takes some of them back at the breaks: about three quarters as many
  // columns fewer as the cells left after the text take, first.
  const size_t cells = std::max<size_t>(full.mask().Cells(), 1);
  const size_t fewer = std::max<size_t>(
      1, (3 * full.fit.cells_left * columns + 2 * cells) / (4 * cells));
  const auto reaches_at = [&](size_t at) {
    return tries->At(rows, at).Reaches();
  };
  // The fewest columns are taken to reach it, and tried only if the turn
  // is not found above them.
  const size_t reaches =
      Turn(fewest, columns, columns - std::min(columns, fewer), reaches_at);
  if (reaches == fewest && !reaches_at(fewest)) {
    *snug = &tries->At(rows, fewest);
    return nullptr;
  }
  const SizeTried& t = tries->At(rows, reaches);
  if (t.on_last)
    return FilledFurther(tries, t, fewest);
  *snug = &tries->At(rows, reaches + 1);
  return nullptr;
}

// `from` (where the text fits and ends before the last row) with the
// fewest cells taken from the ends of its rows at which the text ends on
// the last row; false when no count of cells does.
bool StretchedToLast(const StreamFitter& fitter, const SizeTried& from,
                     SizeTried* out) {
  const size_t most = ThinnableCells(from.mask());
  if (most == 0)
    return false;
  std::map<size_t, SizeTried> tried;  // by the count of cells taken
  auto at = [&](size_t count) -> const SizeTried& {
    auto [it, made] = tried.try_emplace(count);
    if (made)
      it->second =
          FitInto(fitter, Thinned(from.mask(), count), from.rows, from.columns);
    return it->second;
  };
  const auto reaches_at = [&](size_t count) { return at(count).Reaches(); };
  // The text must pass the cells left after it but for the last row's:
  // the count of those cells first. The most cells are taken to reach it,
  // and tried only if the turn is not found below them.
  const size_t last_row = RowCells(from.mask().rows.back());
  const size_t guess =
      from.fit.cells_left - std::min(from.fit.cells_left, last_row) + 1;
  const size_t reaches = Turn(most, 0, guess, reaches_at);
  if (reaches == most && !reaches_at(most))
    return false;
  // Moving a run end to where a break may fall makes the text's end
  // jump by a few cells: near the count found, one may end it on the last
  // row where that one runs past it.
  // Where none does, the text runs a few characters past the last row at
  // one count and ends before it at the next: the last row widened by those
  // few cells takes them.
  for (size_t off = 0; off <= 2 * kMaxShift; ++off) {
    const size_t count =
        off % 2 == 0 ? reaches + off / 2 : reaches - (off + 1) / 2;
    if (count > most || count == 0)
      continue;
    const SizeTried& t = at(count);
    if (t.on_last) {
      *out = t;
      return true;
    }
  }
  for (size_t off = 0; off <= 2 * kMaxShift; ++off) {
    const size_t count =
        off % 2 == 0 ? reaches + off / 2 : reaches - (off + 1) / 2;
    if (count > most)
      continue;
    const SizeTried& t = at(count);
    if (t.fits || t.fit.chars_left == 0 || t.fit.chars_left > kMaxShift)
      continue;
    for (size_t more = t.fit.chars_left; more <= 3 * kMaxShift; ++more) {
      SizeTried wide = FitInto(fitter, WidenedLastRow(t.mask(), more),
                               from.rows, from.columns);
      if (wide.on_last) {
        *out = std::move(wide);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

namespace {

// Whether the drawing's own cells may be a picture already: a mask's
// drawing (of the plain rule; an image's is drawn at a width no picture
// prints) whose cells print within the buffer, read from the ends of its
// rows without the mask.
bool OwnCellsPrint(const Drawing& drawing) {
  if (!drawing.rule.Plain())
    return false;
  size_t extent = drawing.rows == 0 ? 0 : drawing.rows - 1;
  for (size_t r = 0; r < drawing.rows && extent <= kOutputLimit; ++r) {
    const uint16_t* row = drawing.coverage.data() + r * drawing.columns;
    size_t end = drawing.columns;
    while (end > 0 && row[end - 1] < kHalfCover)
      --end;
    extent += end;
  }
  return extent <= kOutputLimit;
}

}  // namespace

SummedArea Sizer::TableOf(const Drawing& drawing, double* cells) {
  if (!HasMargins(drawing)) {  // as the forge gives them: no copy
    *cells = CellsAtOwnSize(drawing);
    return SummedArea(drawing);
  }
  const Drawing trimmed = Trimmed(drawing);
  *cells = CellsAtOwnSize(trimmed);
  return SummedArea(trimmed);
}

Sizer::Sizer(const Drawing& drawing, std::string picture)
    : picture_(std::move(picture)),
      name_(drawing.name),
      own_printable_(OwnCellsPrint(drawing)),
      own_(own_printable_ ? MaskOf(drawing) : Mask()),
      own_drawing_(own_printable_ ? drawing : Drawing()),
      table_(TableOf(drawing, &shape_cells_)) {}

const Sizer::Cells& Sizer::CellsOf(size_t rows, size_t columns) const {
  auto [it, made] = cells_.try_emplace({rows, columns});
  if (!made)
    return it->second;
  Cells& cells = it->second;
  cells.mask = table_.MaskAt(rows, columns);
  cells.top = CutBlankRows(&cells.mask);
  return cells;
}

Drawing Sizer::DrawingAt(size_t rows, size_t columns) const {
  const Cells& cells = CellsOf(rows, columns);
  Drawing drawing = table_.Scaled(rows, columns);
  std::vector<uint16_t>& coverage = drawing.coverage;
  const size_t kept = cells.mask.rows.size();
  coverage.erase(coverage.begin() +
                     static_cast<std::ptrdiff_t>((cells.top + kept) * columns),
                 coverage.end());
  coverage.erase(
      coverage.begin(),
      coverage.begin() + static_cast<std::ptrdiff_t>(cells.top * columns));
  drawing.rows = kept;
  return drawing;
}

const Mask& Sizer::CellsAt(size_t rows, size_t columns) const {
  return CellsOf(rows, columns).mask;
}

bool Sizer::Size(const StreamFitter& fitter, Mask* mask, std::string* err,
                 Drawing* sized, Fit* fit) const {
  if (own_printable_) {
    Fit own;
    std::string why;
    if (fitter.Fit(own_, &own, &why) && own.rows_used == own_.rows.size()) {
      *mask = own_;
      chosen_ = {0, 0};
      if (sized)
        *sized = own_drawing_;
      if (fit)
        *fit = std::move(own);
      return true;
    }
  }
  const double need = static_cast<double>(fitter.text_size());
  size_t start = 0;
  if (!StartingRows(table_.shape(), shape_cells_, table_, need, &start)) {
    *err = fmt::format("{}: the drawing has no filled cells", name_);
    return false;
  }
  Tries tries(fitter, *this, table_);
  // From the rows chosen last, grown as the text has: rows go as the
  // square root of the cells.
  if (last_rows_ != 0)
    start = static_cast<size_t>(
        std::lround(static_cast<double>(last_rows_) *
                    std::sqrt(need / static_cast<double>(last_need_))));
  const size_t rows = FewestRows(&tries, start);
  if (rows == 0) {
    *err = fmt::format(
        "{}: {} would print more than {} characters at every size of the "
        "drawing that holds the text",
        name_, picture_, kOutputLimit);
    return false;
  }
  // The text must end on the last row: the columns nearest the drawing's
  // proportions at which it does; else the fewest cells taken from the
  // ends of rows; else a row or two more.
  // The trials stay in `tries`, so the one chosen is pointed at, not copied.
  const SizeTried* best = &tries.At(rows);
  SizeTried stretched;
  const SizeTried* snug = nullptr;
  if (const SizeTried* narrowed = NarrowedToLast(&tries, table_, rows, &snug)) {
    best = narrowed;
  } else if (StretchedToLast(fitter, *snug, &stretched)) {
    best = &stretched;
  } else {
    for (size_t more = 1; more < kMoreRows; ++more)
      if (const SizeTried* t =
              NarrowedToLast(&tries, table_, rows + more, &snug)) {
        best = t;
        break;
      }
  }
  last_rows_ = rows;
  last_need_ = fitter.text_size();
  if (best->shared)
    *mask = *best->shared;
  else if (best == &stretched)
    *mask = std::move(stretched.own);
  else
    *mask = best->own;
  mask->name = name_;
  chosen_ = {best->rows, best->columns};
  if (sized)
    *sized = LastSized();
  if (fit && best->fits)
    *fit = best->fit;
  return true;
}

Drawing Sizer::LastCells() const {
  if (chosen_.first == 0)
    return own_drawing_;
  Drawing drawing = DrawingOf(CellsOf(chosen_.first, chosen_.second).mask);
  drawing.name = name_;
  return drawing;
}

Drawing Sizer::LastSized() const {
  if (chosen_.first == 0)
    return own_drawing_;
  Drawing drawing = DrawingAt(chosen_.first, chosen_.second);
  drawing.name = name_;
  return drawing;
}

bool SizeToFill(const StreamFitter& fitter, const Drawing& drawing, Mask* mask,
                std::string* err, Drawing* sized) {
  return Sizer(drawing).Size(fitter, mask, err, sized);
}

}  // namespace portrait
