#include "make/lengthen.h"

#include <fmt/core.h>

#include <algorithm>

#include "check/analysis.h"

namespace portrait {

namespace {

// The pictures at `total` code characters, sized afresh and measured:
// false when they cannot be, sized past the buffer or printing past it.
bool SizeAt(FixedPoint* point, size_t total,
            std::array<size_t, kPictures>* probe, Trial* trial,
            std::string* why) {
  bool settled = false;
  if (!point->Try(total, probe, trial, &settled, why))
    return false;
  for (const PictureFigures& f : trial->figures)
    if (f[Figure::kPrinted] > kOutputLimit) {
      *why = fmt::format("a picture would print more than {} characters",
                         kOutputLimit);
      return false;
    }
  return true;
}

}  // namespace

size_t SizeAim::Of(const Trial& trial) const {
  size_t most = 0;
  for (const PictureFigures& f : trial.figures)
    most = std::max(most, f[figure]);
  return most;
}

size_t SizeAim::Which(const Trial& trial) const {
  size_t k = 0;
  for (size_t j = 1; j < kPictures; ++j)
    if (trial.figures[j][figure] > trial.figures[k][figure])
      k = j;
  return k;
}

const char* SizeAim::Unit() const {
  return figure == Figure::kRows ? "rows" : "columns";
}

bool PadToSize(FixedPoint* point, const SizeAim& aim, size_t* total,
               std::array<size_t, kPictures>* probe, Trial* trial,
               std::string* err) {
  point->set_measure(true);
  point->set_keep_cells(false);
  if (!SizeAt(point, *total, probe, trial, err))
    return false;
  const size_t natural = aim.Of(*trial);
  if (aim.wanted < natural) {
    *err = fmt::format(
        "{} {}: the text needs {} {} in {}, the fewest it can take; the "
        "nearest size that can be reached is {} {}",
        aim.option, aim.wanted, natural, aim.Unit(),
        PictureName(aim.Which(*trial)), aim.option, natural);
    return false;
  }
  if (aim.wanted == natural)
    return true;
  // Sizes at code characters from the fixed point up; a length that cannot
  // be sized or printed lies past the buffer.
  std::string why;
  auto size_at = [&](size_t at, Trial* t) {
    std::array<size_t, kPictures> p = *probe;
    return SizeAt(point, at, &p, t, &why);
  };
  // Up by steps that double until the pictures reach the size or pass the
  // buffer; then halve the step between the last length short of it and
  // there.
  size_t short_of = *total, end = 0;
  Trial at;
  for (size_t step = std::max<size_t>(64, *total / 8);; step *= 2) {
    end = short_of + step;
    if (!size_at(end, &at) || aim.Of(at) >= aim.wanted)
      break;
    short_of = end;
  }
  while (end - short_of > 1) {
    const size_t mid = short_of + (end - short_of) / 2;
    if (size_at(mid, &at) && aim.Of(at) < aim.wanted)
      short_of = mid;
    else
      end = mid;
  }
  Trial below;
  const size_t largest = size_at(short_of, &below) ? aim.Of(below) : natural;
  if (!size_at(end, &at)) {
    *err = fmt::format(
        "{} {}: the pictures would print more than {} characters, the most "
        "the program's buffer holds; the nearest size that can be reached "
        "is {} {}",
        aim.option, aim.wanted, kOutputLimit, aim.option, largest);
    return false;
  }
  if (aim.Of(at) != aim.wanted) {
    *err = fmt::format(
        "{} {}: no length of the text gives that size: one code character "
        "more takes the pictures from {} to {} {}; the nearest sizes that "
        "can be reached are {} {} and {} {}",
        aim.option, aim.wanted, largest, aim.Of(at), aim.Unit(), aim.option,
        largest, aim.option, aim.Of(at));
    return false;
  }
  *total = end;
  std::array<size_t, kPictures> p = *probe;
  if (!SizeAt(point, end, &p, trial, err))
    return false;
  *probe = p;
  return true;
}

bool PadToBuffer(FixedPoint* point, size_t* total,
                 std::array<size_t, kPictures>* probe, Trial* trial,
                 size_t* rounds, std::string* err) {
  point->set_measure(true);
  point->set_keep_cells(false);
  std::string why;
  auto fits = [&](size_t at) {
    std::array<size_t, kPictures> p = *probe;
    Trial t;
    return SizeAt(point, at, &p, &t, &why);
  };
  // The pictures print about in proportion to the text: the first guess
  // is the length at which the largest would print the buffer's worth,
  // a little short of it; from there by steps that double, then halved
  // to within a 64th of the text, a few codes of the padding.
  Trial measured;
  {
    std::array<size_t, kPictures> p = *probe;
    if (!SizeAt(point, *total, &p, &measured, err))
      return false;
  }
  size_t largest = 0;
  for (const PictureFigures& f : measured.figures)
    largest = std::max(largest, f[Figure::kPrinted]);
  size_t fitting = *total, end = 0;
  const double text = static_cast<double>(std::max<size_t>(measured.text, 1));
  const double grow = 0.97 * static_cast<double>(kOutputLimit) /
                      static_cast<double>(std::max<size_t>(largest, 1));
  const size_t guess =
      *total + static_cast<size_t>(std::max(0.0, text * (grow - 1)));
  if (guess > fitting && fits(guess))
    fitting = guess;
  else if (guess > fitting)
    end = guess;
  const size_t first_step = std::max<size_t>(16, fitting / 64);
  for (size_t step = first_step; end == 0; step *= 2) {
    if (fits(fitting + step))
      fitting += step;
    else
      end = fitting + step;
  }
  const size_t close = std::max<size_t>(1, measured.text / 64);
  while (end - fitting > close) {
    const size_t mid = fitting + (end - fitting) / 2;
    (fits(mid) ? fitting : end) = mid;
  }
  const size_t natural = *total;
  const Trial natural_trial = *trial;
  const std::array<size_t, kPictures> natural_probe = *probe;
  for (size_t padded = fitting;; padded = natural + (padded - natural) / 2) {
    Trial t;
    size_t at = padded;
    std::array<size_t, kPictures> p = *probe;
    // The fixed point from there, held to the buffer where it settles.
    if (padded == natural ||
        (FindFixedPoint(point, padded, &t, &at, rounds, &why) &&
         SizeAt(point, at, &p, &t, &why))) {
      if (padded == natural) {
        *trial = natural_trial;
        *probe = natural_probe;
        return FindFixedPoint(point, natural, trial, total, rounds, err);
      }
      *total = at;
      *trial = t;
      *probe = t.probe;
      return true;
    }
  }
}

bool PadToTargets(FixedPoint* point,
                  const std::array<PictureDrawing, kPictures>& pictures,
                  size_t* total, std::array<size_t, kPictures>* probe,
                  std::string* err) {
  point->set_keep_cells(false);
  // Whether the text at `at` code characters reaches the last row of a
  // picture of a set size, or runs past one.
  std::string why;
  auto reaches = [&](size_t at) {
    std::array<size_t, kPictures> p = *probe;
    Trial t;
    bool settled = false;
    if (!point->Try(at, &p, &t, &settled, &why))
      return true;
    for (size_t k = 0; k < kPictures; ++k)
      if (!pictures[k].sized_each_round &&
          (t.rows_unused[k] == 0 || t.chars_left[k] > 0))
        return true;
    return false;
  };
  if (reaches(*total))
    return true;
  size_t short_of = *total, end = 0;
  for (size_t step = std::max<size_t>(64, *total / 8);; step *= 2) {
    end = short_of + step;
    if (reaches(end) || end > kPictures * kOutputLimit)
      break;
    short_of = end;
  }
  while (end - short_of > 1) {
    const size_t mid = short_of + (end - short_of) / 2;
    (reaches(mid) ? end : short_of) = mid;
  }
  // At `end` a picture is filled, or the text runs just past one: then
  // the length before it holds them all.
  std::array<size_t, kPictures> p = *probe;
  Trial t;
  bool settled = false;
  bool past = !point->Try(end, &p, &t, &settled, &why);
  for (size_t k = 0; k < kPictures && !past; ++k)
    past = !pictures[k].sized_each_round && t.chars_left[k] > 0;
  *total = past ? short_of : end;
  p = *probe;
  if (!point->Try(*total, &p, &t, &settled, err))
    return false;
  *probe = p;
  return true;
}

}  // namespace portrait
