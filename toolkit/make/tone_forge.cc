#include "make/tone_forge.h"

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

// `drawings` with every tone drawing's run priced at `price`.
std::array<Drawing, 3> Priced(const std::array<Drawing, 3>& drawings,
                              uint32_t price) {
  std::array<Drawing, 3> priced = drawings;
  for (Drawing& d : priced)
    if (d.rule.tone)
      d.rule.run_price = price;
  return priced;
}

}  // namespace

bool HasTone(const std::array<Drawing, 3>& drawings) {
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

bool ForgeWithTones(const Source& base, const std::vector<std::string>& caption,
                    const std::array<Drawing, 3>& drawings,
                    const ForgeAims& aims, Forged* forged, std::string* err,
                    uint32_t* price) {
  if (price)
    *price = 0;
  if (!HasTone(drawings))
    return ForgeSource(base, caption, drawings, aims, forged, err);
  // The pictures fill the buffer once the price is found; while it is
  // searched, a price closes or not at the text's own length.
  ForgeAims searching = aims;
  searching.fill_buffer = false;
  const bool fill = !aims.targets && !aims.rows && !aims.width;
  const std::vector<uint32_t> ladder = RunPriceLadder();
  // The least rung that forges lies in (failing, forging]: the dearest
  // must forge, or nothing does.
  size_t forging = ladder.size() - 1;
  Forged made;
  if (!ForgeSource(base, caption, Priced(drawings, ladder[forging]), searching,
                   &made, err))
    return false;
  ptrdiff_t failing = -1;
  std::string why;
  while (static_cast<ptrdiff_t>(forging) - failing > 1) {
    const size_t mid = static_cast<size_t>(
        failing + (static_cast<ptrdiff_t>(forging) - failing) / 2);
    Forged tried;
    if (ForgeSource(base, caption, Priced(drawings, ladder[mid]), searching,
                    &tried, &why)) {
      forging = mid;
      made = std::move(tried);
    } else {
      failing = static_cast<ptrdiff_t>(mid);
    }
  }
  if (price)
    *price = ladder[forging];
  if (!fill) {
    *forged = std::move(made);
    return true;
  }
  ForgeAims filling = aims;
  filling.fill_buffer = true;
  return ForgeSource(base, caption, Priced(drawings, ladder[forging]), filling,
                     forged, err);
}

}  // namespace portrait
