#include "search.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "codes.h"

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
// Steps without a better picture after which a search that met its
// targets stops.
constexpr size_t kSettledSteps = 40000;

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
        for (size_t c = run.column;
             c < run.column + run.length && c < columns_; ++c)
          cells_[r * columns_ + c] = 1;
    for (size_t r = 0; r < rows_; ++r)
      for (size_t c = 0; c < columns_; ++c)
        cost_ += CellCost(r, c, Filled(r, c));
  }

  size_t rows() const { return rows_; }
  size_t columns() const { return columns_; }
  bool Filled(size_t r, size_t c) const {
    return cells_[r * columns_ + c] != 0;
  }
  // What all cells cost against the drawing.
  int64_t cost() const { return cost_; }

  // Sets one cell, keeping the cost.
  void Set(size_t r, size_t c, bool filled) {
    if (Filled(r, c) == filled)
      return;
    cost_ += CellCost(r, c, filled) - CellCost(r, c, !filled);
    cells_[r * columns_ + c] = filled ? 1 : 0;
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

  // The cells as a mask named `name`.
  void ToMask(const std::string& name, Mask* mask) const {
    mask->name = name;
    mask->rows.resize(rows_);
    std::vector<Span> spans;
    for (size_t r = 0; r < rows_; ++r) {
      Spans(r, &spans);
      std::vector<Run>& runs = mask->rows[r];
      runs.clear();
      for (const Span& s : spans)
        runs.push_back(Run{s.begin, s.length()});
    }
  }

 private:
  size_t rows_, columns_;
  const Drawing& drawing_;
  std::vector<uint8_t> cells_;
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

// How far the fit of `grid` is from the targets; false when the cells give
// no picture at all.
bool Evaluate(const StreamFitter& fitter, const Stream& stream,
              size_t first_code, const PictureTargets& targets,
              const Grid& grid, Mask* mask, Fit* fit,
              PictureFigures* figures, size_t* distance) {
  grid.ToMask(mask->name, mask);
  std::string why;
  if (!fitter.Fit(*mask, fit, &why) && fit->chars_left == 0)
    return false;
  *figures = FiguresOf(stream, fit->codes, first_code);
  *distance = Distance(*figures, targets) + fit->chars_left;
  return true;
}

}  // namespace

size_t Distance(const PictureFigures& figures, const PictureTargets& targets) {
  size_t distance = 0;
  for (const FigureName& name : FigureNames()) {
    const std::optional<size_t>& want = targets[name.figure];
    if (!want)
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
  if (targets.regular && *targets.regular)
    distance += figures.irregular;
  return distance;
}

Mask StartingMask(const Stream& stream, const Drawing& drawing,
                  const PictureTargets& targets) {
  Mask mask = MaskOf(drawing);
  mask.rows.resize(drawing.rows);
  std::array<std::vector<Run>, 2> head;
  if (targets.first_codes && HeadRows(*targets.first_codes, &head)) {
    // Rows 1 and 2 hold the directives whatever the drawing has there.
    mask.rows[0] = head[0];
    mask.rows[1] = head[1];
  }
  (void)stream;
  return mask;
}

bool SearchPicture(const Stream& stream, size_t first_code,
                   const Drawing& drawing, const PictureTargets& targets,
                   const SearchLimits& limits, Searched* searched,
                   std::string* err) {
  if (drawing.rows < 3 || drawing.columns == 0) {
    *err = "the drawing needs three rows at least";
    return false;
  }
  const StreamFitter fitter(stream);
  const Mask start = StartingMask(stream, drawing, targets);
  Grid grid(drawing, start);
  Stepper stepper(&grid, limits.seed);
  Mask mask;
  mask.name = drawing.name;
  Fit fit;
  PictureFigures figures;
  size_t distance = 0;
  if (!Evaluate(fitter, stream, first_code, targets, grid, &mask, &fit,
                &figures, &distance)) {
    std::string why;
    grid.ToMask(drawing.name, &mask);
    fitter.Fit(mask, &fit, &why);
    *err = why;
    return false;
  }
  int64_t cost = kDistanceWeight * static_cast<int64_t>(distance) + grid.cost();
  // The best picture so far: the nearest to the targets, and of those the
  // nearest to the drawing.
  auto keep = [&](size_t step) {
    searched->mask = mask;
    searched->fit = fit;
    searched->figures = figures;
    searched->distance = distance;
    searched->steps = step;
  };
  keep(0);
  int64_t best_cost = grid.cost();
  size_t best_step = 0;
  Mask trial_mask;
  trial_mask.name = drawing.name;
  Fit trial_fit;
  PictureFigures trial_figures;
  const size_t steps = std::max<size_t>(limits.steps, 1);
  for (size_t step = 1; step <= steps; ++step) {
    if (searched->distance == 0 && step - best_step > kSettledSteps)
      break;
    if (!stepper.Step()) {
      stepper.Undo();
      continue;
    }
    size_t trial_distance = 0;
    if (!Evaluate(fitter, stream, first_code, targets, grid, &trial_mask,
                  &trial_fit, &trial_figures, &trial_distance)) {
      stepper.Undo();
      continue;
    }
    const int64_t trial_cost =
        kDistanceWeight * static_cast<int64_t>(trial_distance) + grid.cost();
    const int64_t tolerance = kFirstTolerance *
                              static_cast<int64_t>(steps - step) /
                              static_cast<int64_t>(steps);
    if (trial_cost > cost + tolerance) {
      stepper.Undo();
      continue;
    }
    cost = trial_cost;
    std::swap(mask, trial_mask);
    std::swap(fit, trial_fit);
    std::swap(figures, trial_figures);
    distance = trial_distance;
    if (distance < searched->distance ||
        (distance == searched->distance && grid.cost() < best_cost)) {
      best_cost = grid.cost();
      best_step = step;
      keep(step);
    }
  }
  const Drawing& d = drawing;
  searched->departure.cells_changed = CellsChanged(searched->mask, d);
  searched->departure.overlap = Overlap(searched->mask, d);
  return true;
}

}  // namespace portrait
