#include "drawing/tone.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "drawing/tone_cells.h"

namespace portrait {

namespace {

constexpr int kLevels = 256;
// Alpha under which a pixel is transparent.
constexpr uint8_t kOpaque = 128;
// The share of pixels, at either end of the tones, stretched past blank or
// full ink: a few specks of glare or shadow do not flatten the rest.
constexpr uint64_t kClippedShare = 100;
// The share of pixels that must lie in the middle half of the stretched
// tones for a photograph to count as mostly mid-tones, in hundredths.
constexpr uint64_t kMidTonePercent = 70;
// The most cells a tone drawing has on either side: past what any picture
// in the buffer prints, and few enough that laying it out at its own size,
// as the sizing does once, is quick.
constexpr size_t kMostToneColumns = 320;
// A photograph's tones take at least kToneLevels levels, each held by at
// least 1 in kToneLevelShare of its pixels.
constexpr size_t kToneLevels = 32;
constexpr uint64_t kToneLevelShare = 2000;

// The sRGB luma of each pixel, 0 to 255: the tone a viewer sees, grey as
// it is, colour by the Rec. 709 weights of the encoded values.
std::vector<uint8_t> Luma(const Image& image) {
  const size_t pixels = image.width * image.height;
  std::vector<uint8_t> out(pixels);
  const uint8_t* p = image.pixels.data();
  for (size_t i = 0; i < pixels; ++i, p += image.channels) {
    if (image.channels < 3) {
      out[i] = p[0];
      continue;
    }
    // Weights in 1/65536: 0.2126, 0.7152, 0.0722.
    out[i] = static_cast<uint8_t>(
        (13933u * p[0] + 46871u * p[1] + 4732u * p[2] + 32768) >> 16);
  }
  return out;
}

std::array<uint64_t, kLevels> Histogram(const std::vector<uint8_t>& luma) {
  std::array<uint64_t, kLevels> counts{};
  for (uint8_t l : luma)
    ++counts[l];
  return counts;
}

double Separation(const std::array<uint64_t, kLevels>& counts) {
  double total = 0, sum = 0, squares = 0;
  for (int l = 0; l < kLevels; ++l) {
    const double n = static_cast<double>(counts[l]);
    total += n;
    sum += l * n;
    squares += double{1} * l * l * n;
  }
  if (total == 0)
    return 1;
  const double mean = sum / total;
  const double variance = squares / total - mean * mean;
  if (variance <= 1e-9)
    return 1;
  double below = 0, below_sum = 0, best = 0;
  for (int t = 0; t < kLevels - 1; ++t) {
    below += static_cast<double>(counts[t]);
    below_sum += t * static_cast<double>(counts[t]);
    const double above = total - below;
    if (below == 0 || above == 0)
      continue;
    const double d = below_sum / below - (sum - below_sum) / above;
    best = std::max(best, below * above * d * d / (total * total));
  }
  return best / variance;
}

bool HasTransparency(const Image& image) {
  if (!image.HasAlpha())
    return false;
  for (size_t i = image.channels - 1; i < image.pixels.size();
       i += image.channels)
    if (image.pixels[i] < kOpaque)
      return true;
  return false;
}

// The level at which `share` of the pixels lie below, counted from the
// dark end, or from the light end when `from_light`.
int Percentile(const std::array<uint64_t, kLevels>& counts, uint64_t total,
               bool from_light) {
  const uint64_t clipped = total / kClippedShare;
  uint64_t seen = 0;
  for (int i = 0; i < kLevels; ++i) {
    const int l = from_light ? kLevels - 1 - i : i;
    seen += counts[l];
    if (seen > clipped)
      return l;
  }
  return from_light ? kLevels - 1 : 0;
}

}  // namespace

double TwoLevelSeparation(const Image& image) {
  return Separation(Histogram(Luma(image)));
}

bool LooksLikePhotograph(const Image& image) {
  if (HasTransparency(image))
    return false;
  const std::array<uint64_t, kLevels> counts = Histogram(Luma(image));
  // Continuous tones take many levels, each a share of the pixels: flat
  // colours, however many, take a few.
  const uint64_t total = uint64_t{image.width} * image.height;
  size_t levels = 0;
  for (uint64_t n : counts)
    levels += n > 0 && n * kToneLevelShare >= total;
  return levels >= kToneLevels && Separation(counts) < kTwoLevels;
}

bool ToneDrawingOfImage(const Image& image, const ShapeOptions& options,
                        size_t most_columns, Drawing* drawing,
                        ShapeFound* found, std::string* err) {
  if (image.width == 0 || image.height == 0 || most_columns == 0) {
    *err = fmt::format("{}: the image has no pixels", image.name);
    return false;
  }
  std::vector<uint8_t> luma = Luma(image);
  const std::array<uint64_t, kLevels> counts = Histogram(luma);
  *found = ShapeFound{};
  found->tone = true;
  found->low = Percentile(counts, luma.size(), false);
  found->high = std::max(found->low + 1, Percentile(counts, luma.size(), true));
  const int span = found->high - found->low;
  // Ink for each tone: light ink on a dark background for light tones.
  std::array<uint16_t, kLevels> ink{};
  uint64_t middle = 0;
  for (int l = 0; l < kLevels; ++l) {
    const int stretched =
        std::clamp((l - found->low) * int{kFullCover} / span, 0,
                   int{kFullCover});
    if (4 * stretched >= kFullCover && 4 * stretched <= 3 * kFullCover)
      middle += counts[l];
    const int shade = options.background == Background::kDark
                          ? stretched
                          : kFullCover - stretched;
    // Never 0: the whole image is the box, and no margin is trimmed.
    ink[l] = static_cast<uint16_t>(std::max(shade, 1));
  }
  found->mid_tones = 100 * middle >= kMidTonePercent * luma.size();
  Drawing pixels;
  pixels.name = image.name;
  pixels.rows = image.height;
  pixels.columns = image.width;
  pixels.coverage.resize(luma.size());
  for (size_t i = 0; i < luma.size(); ++i)
    pixels.coverage[i] = ink[luma[i]];
  luma = std::vector<uint8_t>();
  *drawing = CellsOfPixels(pixels, options.font_ratio,
                           std::min(most_columns, kMostToneColumns));
  drawing->rule = CellRule{};
  drawing->rule.tone = true;
  drawing->rule.run_price = kStartRunPrice;
  return true;
}

}  // namespace portrait
