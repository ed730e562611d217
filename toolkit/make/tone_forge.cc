#include "make/tone_forge.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace portrait {

namespace {

// The cheapest and dearest prices of a run tried, in squared thousandths of
// a cell's shade, and the ratio between one and the next.
constexpr double kCheapestPrice = 8'000;
constexpr double kDearestPrice = 64'000'000;
constexpr double kPriceStep = 1.18920712;
// The lifts of a photograph's shades tried in turn, in thousandths of what
// each cell lacks of full ink.
constexpr uint16_t kLifts[] = {0, 200, 400, 600, 800};

// Where the search starts: the price most photographs close at, three at
// once at the buffer's size.
constexpr uint32_t kTypicalPrice = 360'000;

// How dear a run is in each tone picture, against the others: the pictures
// share one text, so a picture whose photograph asks for little ink is
// large, and a run there changes less of it. A run's worth to a picture's
// tone figure goes as its cells (the text over its share of ink) times the
// variance of its shades; the weights are that, over their mean.
std::array<double, kPictures> Weights(
    const std::array<Drawing, kPictures>& drawings) {
  std::array<double, kPictures> weights{};
  double sum = 0;
  size_t tones = 0;
  for (size_t k = 0; k < drawings.size(); ++k) {
    const Drawing& d = drawings[k];
    if (!d.rule.tone || d.coverage.empty())
      continue;
    double mean = 0, squares = 0;
    for (uint16_t c : d.coverage) {
      mean += c;
      squares += double{1} * c * c;
    }
    const double n = static_cast<double>(d.coverage.size());
    mean /= n;
    const double variance = std::max(squares / n - mean * mean, 1.0);
    weights[k] = variance / std::max(mean, 1.0);
    sum += weights[k];
    ++tones;
  }
  for (double& w : weights)
    w = tones ? w * static_cast<double>(tones) / sum : 0;
  return weights;
}

}  // namespace

std::array<Drawing, kPictures> Priced(
    const std::array<Drawing, kPictures>& drawings, uint32_t price) {
  const std::array<double, kPictures> weights = Weights(drawings);
  std::array<Drawing, kPictures> priced = drawings;
  for (size_t k = 0; k < priced.size(); ++k)
    if (priced[k].rule.tone)
      priced[k].rule.run_price =
          static_cast<uint32_t>(std::lround(std::min(4e9, price * weights[k])));
  return priced;
}

bool HasTone(const std::array<Drawing, kPictures>& drawings) {
  for (const Drawing& d : drawings)
    if (d.rule.tone)
      return true;
  return false;
}

std::vector<uint32_t> RunPriceLadder() {
  std::vector<uint32_t> ladder;
  for (double p = kCheapestPrice; p <= kDearestPrice * 1.0001; p *= kPriceStep)
    ladder.push_back(static_cast<uint32_t>(std::lround(p)));
  return ladder;
}

std::array<Drawing, kPictures> Lifted(
    const std::array<Drawing, kPictures>& drawings, uint16_t lift) {
  std::array<Drawing, kPictures> lifted = drawings;
  for (Drawing& d : lifted)
    if (d.rule.tone && lift > 0)
      for (uint16_t& c : d.coverage)
        c = static_cast<uint16_t>(c + (uint32_t{kFullCover} - c) * lift /
                                          kFullCover);
  return lifted;
}

namespace {

// The least rung of RunPriceLadder at which `drawings` forge, and the
// source forged there (filling the buffer when no size or targets are
// asked); fails as the forge does when none does.
bool SearchPrice(const Base& base,
                 const std::array<Drawing, kPictures>& drawings,
                 const ForgeAims& aims, Forged* forged, Failure* failure,
                 uint32_t* price) {
  // The pictures fill the buffer once the price is found; while it is
  // searched, a price closes or not at the text's own length.
  ForgeAims searching = aims;
  searching.fill_buffer = false;
  const bool fill = !aims.targets && !aims.rows && !aims.width;
  const std::vector<uint32_t> ladder = RunPriceLadder();
  const ptrdiff_t rungs = static_cast<ptrdiff_t>(ladder.size());
  Forged made;
  Failure why;
  auto forges = [&](ptrdiff_t rung) {
    Forged tried;
    if (!ForgeSource(base, Priced(drawings, ladder[static_cast<size_t>(rung)]),
                     searching, &tried, &why))
      return false;
    made = std::move(tried);
    return true;
  };
  // The least rung that forges lies in (failing, forging]. From the rung
  // most photographs close at, by steps that double towards it, then by
  // halves.
  ptrdiff_t failing = -1, forging = -1;
  ptrdiff_t at = 0;
  while (at + 1 < rungs && ladder[static_cast<size_t>(at)] < kTypicalPrice)
    ++at;
  if (forges(at)) {
    forging = at;
    for (ptrdiff_t step = 1; forging > 0; step *= 2) {
      at = std::max<ptrdiff_t>(forging - step, 0);
      if (!forges(at)) {
        failing = at;
        break;
      }
      forging = at;
    }
  } else {
    failing = at;
    for (ptrdiff_t step = 1; forging < 0; step *= 2) {
      if (failing + 1 == rungs) {
        *failure = why;
        return false;
      }
      at = std::min(failing + step, rungs - 1);
      if (forges(at))
        forging = at;
      else
        failing = at;
    }
  }
  Forged best = std::move(made);
  while (forging - failing > 1) {
    const ptrdiff_t mid = failing + (forging - failing) / 2;
    if (forges(mid)) {
      forging = mid;
      best = std::move(made);
    } else {
      failing = mid;
    }
  }
  made = std::move(best);
  *price = ladder[static_cast<size_t>(forging)];
  if (!fill) {
    *forged = std::move(made);
    return true;
  }
  ForgeAims filling = aims;
  filling.fill_buffer = true;
  // The fixed point is where the search found it at that price.
  filling.start_codes = made.spare;
  for (const std::string& codes : made.codes)
    filling.start_codes += codes.size();
  return ForgeSource(base,
                     Priced(drawings, ladder[static_cast<size_t>(forging)]),
                     filling, forged, failure);
}

}  // namespace

bool ForgeWithTones(const Base& base,
                    const std::array<Drawing, kPictures>& drawings,
                    const ForgeAims& aims, Forged* forged, Failure* failure,
                    uint32_t* price, uint16_t* lift) {
  uint32_t chosen = 0;
  if (price)
    *price = 0;
  if (lift)
    *lift = 0;
  if (!HasTone(drawings))
    return ForgeSource(base, drawings, aims, forged, failure);
  // A photograph of little ink needs a picture too large for the buffer to
  // hold the text, at any price: its shades are lifted, a step at a time,
  // until one holds it.
  Failure first;
  for (const uint16_t step : kLifts) {
    Failure why;
    if (SearchPrice(base, Lifted(drawings, step), aims, forged, &why,
                    &chosen)) {
      if (price)
        *price = chosen;
      if (lift)
        *lift = step;
      return true;
    }
    if (first.message.empty())
      first = why;
  }
  *failure = first;
  return false;
}

}  // namespace portrait
