#include "make/search.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "model/codes.h"

namespace portrait {

namespace {

// Weight of one unit of distance from the targets, against the cost of
// changing cells (at most kMaxCellCost each).
constexpr int64_t kDistanceWeight = 1000;
// What changing the least sure cell costs: every change costs something,
// so that the search changes no cell it does not need to.
constexpr int64_t kChangeCost = 10;
// The tolerance of the first steps, falling to nothing by the last: the
// search takes a worse picture while the tolerance allows it, to get out
// of places from which no single step leads nearer.
constexpr int64_t kFirstTolerance = 1500;
// What a stretch of cells wholly outside the drawing's shape costs besides
// its cells: more than a few units of distance, so that the search meets a
// figure with holes and edges of the shape before it strews specks.
constexpr int64_t kStrayCost = 6000;
// A stretch shorter than this, cut from a longer one of the drawing, reads
// as a splinter, and costs kFragmentCost more.
constexpr size_t kShortest = 3;
constexpr int64_t kFragmentCost = 1000;
// Steps a search takes after it first meets its targets, to come nearer the
// drawing: its tolerance falls to nothing over them.
constexpr size_t kPolishSteps = 100000;

// A generator of its own (splitmix64), so that the same inputs give the same
// picture with every library.
class Generator {
 public:
  explicit Generator(uint64_t seed) : state_(seed) {}
  // The next number.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1 (0 when n is 0).
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }

 private:
  uint64_t state_;
};

// A stretch of filled cells of one row: [begin, end).
struct Span {
  size_t begin = 0;
  size_t end = 0;
  size_t length() const { return end - begin; }
};

// The cells being searched, with what each costs against the drawing.
class Grid {
 public:
  Grid(const Drawing& drawing, const Mask& start)
      : rows_(drawing.rows), columns_(drawing.columns), drawing_(drawing) {
    cells_.assign(rows_ * columns_, 0);
    for (size_t r = 0; r < start.rows.size() && r < rows_; ++r)
      for (const Run& run : start.rows[r])
        for (size_t c = run.column; c < run.column + run.length && c < columns_;
             ++c)
          cells_[r * columns_ + c] = 1;
    dirty_.assign(rows_, 1);
    row_cost_.assign(rows_, 0);
    cost_dirty_.assign(rows_, 1);
    mask_.name = drawing.name;
    mask_.rows.resize(rows_);
  }

  size_t rows() const { return rows_; }
  size_t columns() const { return columns_; }
  bool Filled(size_t r, size_t c) const {
    return cells_[r * columns_ + c] != 0;
  }
  // What all cells cost against the drawing.
  int64_t cost() {
    for (size_t r = 0; r < rows_; ++r) {
      if (!cost_dirty_[r])
        continue;
      cost_ -= row_cost_[r];
      row_cost_[r] = RowCost(r);
      cost_ += row_cost_[r];
      cost_dirty_[r] = 0;
    }
    return cost_;
  }

  // Sets one cell; the costs of its row and the rows beside it are counted
  // again when next asked for.
  void Set(size_t r, size_t c, bool filled) {
    if (Filled(r, c) == filled)
      return;
    cells_[r * columns_ + c] = filled ? 1 : 0;
    dirty_[r] = 1;
    for (size_t near = r == 0 ? 0 : r - 1; near <= r + 1 && near < rows_;
         ++near)
      cost_dirty_[near] = 1;
  }

  // What a cell costs in state `filled`: nothing as the drawing has it,
  // more the surer the drawing is.
  int64_t CellCost(size_t r, size_t c, bool filled) const {
    if (filled == drawing_.Filled(r, c))
      return 0;
    const int64_t cover = drawing_.At(r, c);
    const int64_t half = kHalfCover;
    return (cover >= half ? cover - half : half - cover) + kChangeCost;
  }

  // What row `r` costs: each cell as CellCost has it, but a hole in the
  // shape beside another above or below costs a third, so that the holes a
  // picture needs line up as bars; and a stretch wholly outside the shape,
  // a stray speck, costs kStrayCost more.
  int64_t RowCost(size_t r) const {
    int64_t cost = 0;
    for (size_t c = 0; c < columns_; ++c) {
      const bool filled = Filled(r, c);
      int64_t cell = CellCost(r, c, filled);
      if (!filled && cell > 0 && (Hole(r - 1, c) || Hole(r + 1, c)))
        cell /= 3;
      cost += cell;
    }
    for (size_t c = 0; c < columns_;) {
      if (!Filled(r, c)) {
        ++c;
        continue;
      }
      const size_t begin = c;
      bool inside = false;
      for (; c < columns_ && Filled(r, c); ++c)
        inside = inside || drawing_.Filled(r, c);
      if (!inside)
        cost += kStrayCost;
      else if (c - begin < kShortest && DrawnRun(r, begin) >= kShortest)
        cost += kFragmentCost;
    }
    return cost;
  }

  // The length of the drawing's own stretch of filled cells through cell
  // (r, c) of the row, 0 where the drawing has the cell blank.
  size_t DrawnRun(size_t r, size_t c) const {
    size_t begin = c, end = c;
    while (begin > 0 && drawing_.Filled(r, begin - 1))
      --begin;
    while (end < columns_ && drawing_.Filled(r, end))
      ++end;
    return end - begin;
  }

  // True for a cell of the shape left blank; false outside the grid.
  bool Hole(size_t r, size_t c) const {
    return r < rows_ && !Filled(r, c) && drawing_.Filled(r, c);
  }

  // The filled stretches of row `r`.
  void Spans(size_t r, std::vector<Span>* spans) const {
    spans->clear();
    for (size_t c = 0; c < columns_;) {
      if (!Filled(r, c)) {
        ++c;
        continue;
      }
      Span s{c, c};
      while (s.end < columns_ && Filled(r, s.end))
        ++s.end;
      spans->push_back(s);
      c = s.end;
    }
  }

  // The cells as a mask, its rows made anew where cells changed.
  const Mask& mask() {
    for (size_t r = 0; r < rows_; ++r) {
      if (!dirty_[r])
        continue;
      Spans(r, &spans_);
      std::vector<Run>& runs = mask_.rows[r];
      runs.clear();
      for (const Span& s : spans_)
        runs.push_back(Run{s.begin, s.length()});
      dirty_[r] = 0;
    }
    return mask_;
  }

 private:
  size_t rows_, columns_;
  const Drawing& drawing_;
  std::vector<uint8_t> cells_;
  std::vector<uint8_t> dirty_;  // rows whose runs mask_ does not have yet
  Mask mask_;
  std::vector<Span> spans_;
  std::vector<int64_t> row_cost_;    // what each row cost when last counted
  std::vector<uint8_t> cost_dirty_;  // rows to count again
  int64_t cost_ = 0;
};

// One cell a step changed, to undo it.
struct Change {
  size_t row = 0, column = 0;
  bool was = false;
};

// The steps the search takes: each changes one or two cells of the rows
// from the third on, and can be undone.
class Stepper {
 public:
  Stepper(Grid* grid, uint64_t seed) : grid_(grid), random_(seed) {}

  // Takes one step at random; false when the one drawn changed nothing.
  bool Step() {
    changes_.clear();
    switch (random_.Below(8)) {
      case 0:
      case 1:
      case 2:
        return Edge(Row());
      case 3:
        return Hole(Row());
      case 4:
      case 5:
        return Shift(Row());
      default:
        return Edge(Row()) && Edge(Row());
    }
  }

  // Undoes the last step.
  void Undo() {
    for (size_t k = changes_.size(); k-- > 0;)
      grid_->Set(changes_[k].row, changes_[k].column, changes_[k].was);
    changes_.clear();
  }

 private:
  // A row from the third on: the first two hold the directives.
  size_t Row() { return 2 + random_.Below(grid_->rows() - 2); }

  void Change(size_t r, size_t c, bool filled) {
    changes_.push_back({r, c, grid_->Filled(r, c)});
    grid_->Set(r, c, filled);
  }

  // Of two cells, the one cheaper to set to `filled`.
  size_t Cheaper(size_t r, size_t a, size_t b, bool filled) const {
    return grid_->CellCost(r, b, filled) < grid_->CellCost(r, a, filled) ? b
                                                                         : a;
  }

  // Grows or shrinks a stretch of row `r` by one cell at one end; an empty
  // row gets its surest cell.
  bool Edge(size_t r) {
    grid_->Spans(r, &spans_);
    const size_t columns = grid_->columns();
    if (spans_.empty()) {
      size_t best = 0;
      for (size_t c = 1; c < columns; ++c)
        best = Cheaper(r, best, c, true);
      Change(r, best, true);
      return true;
    }
    const Span s = spans_[random_.Below(spans_.size())];
    const bool left = random_.Below(2) == 0;
    if (random_.Below(2) == 0) {  // grow
      if (left && s.begin > 0)
        Change(r, s.begin - 1, true);
      else if (!left && s.end < columns)
        Change(r, s.end, true);
      else
        return false;
      return true;
    }
    if (s.length() == 1 && spans_.size() == 1)
      return false;  // a row keeps one cell at least
    Change(r, left ? s.begin : s.end - 1, false);
    return true;
  }

  // Makes a hole of one cell inside a stretch of row `r`, where the drawing
  // is least sure of the two places drawn.
  bool Hole(size_t r) {
    grid_->Spans(r, &spans_);
    std::vector<Span> long_ones;
    for (const Span& s : spans_)
      if (s.length() >= 3)
        long_ones.push_back(s);
    if (long_ones.empty())
      return false;
    const Span s = long_ones[random_.Below(long_ones.size())];
    const size_t a = s.begin + 1 + random_.Below(s.length() - 2);
    const size_t b = s.begin + 1 + random_.Below(s.length() - 2);
    Change(r, Cheaper(r, a, b, false), false);
    return true;
  }

  // Moves a stretch of row `r` one cell left or right.
  bool Shift(size_t r) {
    grid_->Spans(r, &spans_);
    if (spans_.empty())
      return false;
    const Span s = spans_[random_.Below(spans_.size())];
    if (random_.Below(2) == 0) {
      if (s.begin == 0)
        return false;
      Change(r, s.begin - 1, true);
      Change(r, s.end - 1, false);
    } else {
      if (s.end >= grid_->columns())
        return false;
      Change(r, s.end, true);
      Change(r, s.begin, false);
    }
    return true;
  }

  Grid* grid_;
  Generator random_;
  std::vector<Span> spans_;
  std::vector<portrait::Change> changes_;
};

// The two directive rows' cells of a picture whose first codes are
// `first`: the spaces of each row's leading space code, then the text
// codes' cells with the one space between `#define` and the rest.
bool HeadRows(const std::string& first, std::array<std::vector<Run>, 2>* head) {
  size_t k = 0;
  for (std::vector<Run>& row : *head) {
    row.clear();
    size_t column = 0;
    for (; k < first.size() && !IsRowBreakCode(first[k]); ++k) {
      const int code = static_cast<unsigned char>(first[k]);
      if (IsSpaceCode(code)) {
        column += static_cast<size_t>(code - kSpaceBase);
      } else if (IsTextCode(code)) {
        const size_t length = static_cast<size_t>(code - kTextBase);
        row.push_back(Run{column, length});
        column += length;
      } else {
        return false;
      }
    }
    if (k == first.size() || row.empty())
      return false;
    ++k;  // the row break
  }
  return true;
}

// How far the fit of `mask` is from the targets; false when the cells give
// no picture at all.
bool Evaluate(const StreamFitter& fitter, const Stream& stream,
              size_t first_code, const PictureTargets& targets,
              const Mask& mask, Fit* fit, PictureFigures* figures,
              size_t* distance, ClosingRow* scratch) {
  std::string why;
  if (!fitter.Fit(mask, fit, &why) && fit->chars_left == 0)
    return false;
  ClosingRow& closing = *scratch;
  *figures = FiguresOf(stream, fit->codes, first_code, &closing);
  // Text the cells cannot hold, or cells the text does not reach past its
  // last code, count too: they say which way the picture's end lies.
  const size_t spare = (*figures)[Figure::kSlotsSpare];
  *distance = Distance(*figures, targets) + fit->chars_left +
              (fit->cells_left - std::min(fit->cells_left, spare));
  // With too few or too many rows continued, the closing quote must move
  // down or up as many rows: the characters it must move past count, so
  // that every cell it moves brings the search nearer.
  const std::optional<size_t>& continued = targets[Figure::kRowsContinued];
  const size_t got = (*figures)[Figure::kRowsContinued];
  const std::vector<size_t>& rows = closing.row_text;
  if (continued && got < *continued) {
    *distance += closing.after + 1;
    for (size_t r = closing.row + 1;
         r < rows.size() && r < closing.row + *continued - got; ++r)
      *distance += rows[r];
  } else if (continued && got > *continued) {
    *distance += closing.before + 1;
    for (size_t r = closing.row; r-- > 0 && closing.row - r < got - *continued;)
      *distance += rows[r];
  }
  return true;
}

// Along row `r` of `drawing`, how far each cell stands from the nearest
// cell of the other kind: for a filled cell the nearest blank one or the
// grid's edge, for a blank one the nearest filled one (far from any in a
// blank row).
std::vector<size_t> EdgeDistances(const Drawing& drawing, size_t r) {
  const size_t n = drawing.columns;
  std::vector<size_t> far(n, n + 1);
  for (size_t c = 0; c < n; ++c) {
    const bool filled = drawing.Filled(r, c);
    const bool left = c > 0 && drawing.Filled(r, c - 1);
    const bool right = c + 1 < n && drawing.Filled(r, c + 1);
    if (filled ? (!left || !right) : (left || right))
      far[c] = 1;
  }
  for (size_t c = 1; c < n; ++c)
    if (drawing.Filled(r, c) == drawing.Filled(r, c - 1))
      far[c] = std::min(far[c], far[c - 1] + 1);
  for (size_t c = n - 1; c-- > 0;)
    if (drawing.Filled(r, c) == drawing.Filled(r, c + 1))
      far[c] = std::min(far[c], far[c + 1] + 1);
  return far;
}

// A number that mixes up `value` (one step of splitmix64), to order cells
// that rank alike the same way on every machine.
uint64_t Mix(uint64_t value) { return Generator(value).Next(); }

}  // namespace

size_t Distance(const PictureFigures& figures, const PictureTargets& targets) {
  size_t distance = 0;
  for (const FigureName& name : FigureNames()) {
    const std::optional<size_t>& want = targets[name.figure];
    // Where a picture begins is set by the pictures before it, not by its
    // own cells.
    if (!want || name.figure == Figure::kFirstCode)
      continue;
    const size_t got = figures[name.figure];
    distance += got > *want ? got - *want : *want - got;
  }
  if (targets.first_codes) {
    const std::string& want = *targets.first_codes;
    const std::string& got = figures.first_codes;
    for (size_t k = 0; k < std::max(want.size(), got.size()); ++k)
      if (k >= want.size() || k >= got.size() || want[k] != got[k])
        ++distance;
  }
  // Regular asked for: each fault of the form is one unit away. Irregular
  // asked for: a regular picture is one unit away.
  if (targets.regular)
    distance += *targets.regular ? figures.irregular : figures.regular ? 1 : 0;
  return distance;
}

Mask StartingMask(const Drawing& drawing, const PictureTargets& targets,
                  bool to_slots) {
  Mask mask = MaskOf(drawing);
  mask.rows.resize(drawing.rows);
  std::array<std::vector<Run>, 2> head;
  if (targets.first_codes && HeadRows(*targets.first_codes, &head)) {
    // The first two rows hold the directives whatever the drawing has there.
    mask.rows[0] = head[0];
    mask.rows[1] = head[1];
  }
  const std::optional<size_t>& offered = targets[Figure::kSlotsOffered];
  if (!to_slots || !offered || drawing.rows < 3)
    return mask;
  // As many cells as the slots asked for, the surest first: a drawing is a
  // shape, and how much of it is filled follows from the text.
  size_t head_cells = 0;
  for (size_t r = 0; r < 2; ++r)
    for (const Run& run : mask.rows[r])
      head_cells += run.length;
  const size_t wanted = *offered - std::min(*offered, head_cells);
  struct Ranked {
    int64_t rank;
    uint64_t order;
    size_t row, column;
  };
  std::vector<Ranked> cells;
  for (size_t r = 2; r < drawing.rows; ++r) {
    const std::vector<size_t> edge = EdgeDistances(drawing, r);
    for (size_t c = 0; c < drawing.columns; ++c) {
      // The surer the cell, and the farther inside (or the nearer outside)
      // the shape it stands, the sooner it is filled: too many or too few
      // cells take from or add to the edges of the shape, all round.
      const int64_t inside = static_cast<int64_t>(std::min<size_t>(edge[c], 5));
      const int64_t rank =
          drawing.At(r, c) +
          (drawing.Filled(r, c) ? 100 * inside : -100 * inside);
      cells.push_back({rank, Mix(r * drawing.columns + c), r, c});
    }
  }
  std::sort(cells.begin(), cells.end(), [](const Ranked& a, const Ranked& b) {
    return a.rank != b.rank ? a.rank > b.rank : a.order < b.order;
  });
  std::vector<std::vector<uint8_t>> filled(
      drawing.rows, std::vector<uint8_t>(drawing.columns, 0));
  for (size_t k = 0; k < wanted && k < cells.size(); ++k)
    filled[cells[k].row][cells[k].column] = 1;
  // Every row keeps one cell at least, its surest.
  for (size_t r = 2; r < drawing.rows; ++r) {
    size_t surest = 0;
    for (size_t c = 0; c < drawing.columns; ++c) {
      if (filled[r][c])
        surest = drawing.columns;
      if (surest < drawing.columns && drawing.At(r, c) > drawing.At(r, surest))
        surest = c;
    }
    if (surest < drawing.columns)
      filled[r][surest] = 1;
  }
  for (size_t r = 2; r < drawing.rows; ++r) {
    mask.rows[r].clear();
    for (size_t c = 0; c < drawing.columns;) {
      if (!filled[r][c]) {
        ++c;
        continue;
      }
      size_t end = c;
      while (end < drawing.columns && filled[r][end])
        ++end;
      mask.rows[r].push_back(Run{c, end - c});
      c = end;
    }
  }
  return mask;
}

bool SearchPicture(const Stream& stream, size_t first_code,
                   const Drawing& drawing, const PictureTargets& targets,
                   const SearchLimits& limits, const Mask* start,
                   Searched* searched, std::string* err) {
  if (drawing.rows < 3 || drawing.columns == 0) {
    *err = "the drawing needs three rows at least";
    return false;
  }
  const StreamFitter fitter(stream);
  // The drawing's own cells, if they meet the targets already; else as
  // many cells as the targets ask for.
  Mask own = start ? *start : StartingMask(drawing, targets, false);
  if (!start) {
    Fit fit;
    PictureFigures figures;
    size_t distance = 0;
    ClosingRow closing;
    const bool met = Evaluate(fitter, stream, first_code, targets, own, &fit,
                              &figures, &distance, &closing) &&
                     distance == 0;
    // Cells that are the drawing's own and meet every target cost nothing:
    // no step could better them, so they are the answer as they stand.
    if (met && own.rows == MaskOf(drawing).rows) {
      searched->mask = std::move(own);
      searched->fit = std::move(fit);
      searched->figures = std::move(figures);
      searched->distance = 0;
      searched->steps = 0;
      searched->departure = Departure{};
      return true;
    }
    if (!met)
      own = StartingMask(drawing, targets, true);
  }
  Grid grid(drawing, own);
  Stepper stepper(&grid, limits.seed);
  Fit fit;
  PictureFigures figures;
  size_t distance = 0;
  ClosingRow scratch;
  if (!Evaluate(fitter, stream, first_code, targets, grid.mask(), &fit,
                &figures, &distance, &scratch)) {
    // Fitted again only for the message of why the mask does not fit.
    static_cast<void>(fitter.Fit(grid.mask(), &fit, err));
    return false;
  }
  int64_t cost = kDistanceWeight * static_cast<int64_t>(distance) + grid.cost();
  // The best picture so far: the nearest to the targets, and of those the
  // nearest to the drawing.
  auto keep = [&](size_t step) {
    searched->mask = grid.mask();
    searched->fit = fit;
    searched->figures = figures;
    searched->distance = distance;
    searched->steps = step;
  };
  keep(0);
  int64_t best_cost = grid.cost();
  Fit trial_fit;
  PictureFigures trial_figures;
  // The tolerance falls from kFirstTolerance at the first step to nothing
  // at the last; once the targets are met the last step comes sooner.
  size_t last = std::max<size_t>(limits.steps, 1);
  int64_t from = kFirstTolerance;
  size_t from_step = 0;
  for (size_t step = 1; step <= last; ++step) {
    // Nothing is nearer than every target met with the drawing's own cells.
    if (searched->distance == 0 && best_cost == 0)
      break;
    if (!stepper.Step()) {
      stepper.Undo();
      continue;
    }
    size_t trial_distance = 0;
    if (!Evaluate(fitter, stream, first_code, targets, grid.mask(), &trial_fit,
                  &trial_figures, &trial_distance, &scratch)) {
      stepper.Undo();
      continue;
    }
    const int64_t trial_cost =
        kDistanceWeight * static_cast<int64_t>(trial_distance) + grid.cost();
    const int64_t tolerance = from * static_cast<int64_t>(last - step) /
                              static_cast<int64_t>(last - from_step);
    if (trial_cost > cost + tolerance) {
      stepper.Undo();
      continue;
    }
    cost = trial_cost;
    std::swap(fit, trial_fit);
    std::swap(figures, trial_figures);
    distance = trial_distance;
    if (distance < searched->distance ||
        (distance == searched->distance && grid.cost() < best_cost)) {
      if (distance == 0 && searched->distance > 0 &&
          step + kPolishSteps < last) {
        from = tolerance;
        from_step = step;
        last = step + kPolishSteps;
      }
      best_cost = grid.cost();
      keep(step);
    }
  }
  const Drawing& d = drawing;
  searched->departure.cells_changed = CellsChanged(searched->mask, d);
  searched->departure.overlap = Overlap(searched->mask, d);
  return true;
}

}  // namespace portrait
