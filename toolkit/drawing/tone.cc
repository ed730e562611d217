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

// The sRGB luma of the pixel at `p` of an image of `channels` channels, 0
// to 255: the tone a viewer sees, grey as it is, colour by the Rec. 709
// weights of the encoded values (in 1/65536: 0.2126, 0.7152, 0.0722).
inline uint32_t LumaAt(const uint8_t* p, size_t channels) {
  return channels < 3
             ? p[0]
             : (13933u * p[0] + 46871u * p[1] + 4732u * p[2] + 32768) >> 16;
}

// The most pixels the histogram counts: beyond it, every `step`th pixel
// of every `step`th row, which tells the tones of a photograph as well.
constexpr uint64_t kMostCounted = 1'000'000;

// The tones of the image, counted over all its pixels, or a regular sample
// of them for a large one.
struct Tones {
  std::array<uint64_t, kLevels> counts{};
  uint64_t total = 0;
};

Tones Histogram(const Image& image) {
  const uint64_t pixels = uint64_t{image.width} * image.height;
  size_t step = 1;
  while (pixels / (uint64_t{step} * step) > kMostCounted)
    ++step;
  Tones tones;
  const size_t ch = image.channels, stride = step * ch;
  for (size_t y = 0; y < image.height; y += step) {
    const uint8_t* p = image.At(0, y);
    const uint8_t* end = p + image.width * ch;
    if (ch < 3)
      for (; p < end; p += stride)
        ++tones.counts[*p];
    else
      for (; p < end; p += stride)
        ++tones.counts[LumaAt(p, 3)];
  }
  for (uint64_t n : tones.counts)
    tones.total += n;
  return tones;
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

// Whether tones counted as `counts` over `total` pixels are a photograph's:
// continuous tones take many levels, each a share of the pixels (flat
// colours, however many, take a few), and do not fall into two clear
// levels.
bool IsPhotograph(const std::array<uint64_t, kLevels>& counts, uint64_t total) {
  size_t levels = 0;
  for (uint64_t n : counts)
    levels += n > 0 && n * kToneLevelShare >= total;
  return levels >= kToneLevels && Separation(counts) < kTwoLevels;
}

}  // namespace

double TwoLevelSeparation(const Image& image) {
  return Separation(Histogram(image).counts);
}

bool LooksLikePhotograph(const Image& image) {
  if (HasTransparency(image))
    return false;
  const Tones tones = Histogram(image);
  return IsPhotograph(tones.counts, tones.total);
}

namespace {

// The pixels' luma summed over blocks of `block` x `block` pixels
// (smaller at the right and bottom edges; the luma of a block of colour
// that of its channels' sums), each block's mean mapped to ink
// (`low` to `high` stretched to blank and full, turned for the background)
// as a pixel of the drawing returned: a large photograph is brought near
// the size its drawing takes in one pass, so that scaling it costs the
// blocks, not the pixels. The mean is not rounded before it is mapped.
Drawing BlockInk(const Image& image, int low, int high, bool light_ink,
                 size_t block) {
  const size_t w = image.width, h = image.height, ch = image.channels;
  const size_t bw = (w + block - 1) / block, bh = (h + block - 1) / block;
  Drawing out;
  out.name = image.name;
  out.rows = bh;
  out.columns = bw;
  out.coverage.resize(bw * bh);
  const int64_t span = high - low;
  // The ink of one pixel's luma, as a block of one maps it.
  auto ink_of = [&](int64_t sum, int64_t n) {
    const int64_t stretched = std::clamp<int64_t>(
        ((sum - low * n) * kFullCover + span * n / 2) / (span * n), 0,
        kFullCover);
    const int64_t shade = light_ink ? stretched : kFullCover - stretched;
    // Never 0: the whole image is the box, and no margin is trimmed.
    return static_cast<uint16_t>(std::max<int64_t>(shade, 1));
  };
  if (block == 1) {
    std::array<uint16_t, kLevels> ink;
    for (int l = 0; l < kLevels; ++l)
      ink[l] = ink_of(l, 1);
    const uint8_t* p = image.pixels.data();
    for (uint16_t& cover : out.coverage) {
      cover = ink[LumaAt(p, ch)];
      p += ch;
    }
    return out;
  }
  // Colour is summed channel by channel, and weighed once a block: luma is
  // linear in the encoded values.
  const size_t summed = ch < 3 ? 1 : 3;
  std::vector<uint64_t> channel_sums(bw * summed);
  for (size_t by = 0; by < bh; ++by) {
    std::fill(channel_sums.begin(), channel_sums.end(), 0);
    const size_t y1 = std::min(h, (by + 1) * block);
    for (size_t y = by * block; y < y1; ++y) {
      const uint8_t* p = image.At(0, y);
      uint64_t* sum = channel_sums.data();
      for (size_t bx = 0, x = 0; bx < bw; ++bx, sum += summed) {
        const size_t end = std::min(w, x + block);
        if (summed == 1) {
          uint64_t grey = 0;
          for (; x < end; ++x, p += ch)
            grey += p[0];
          sum[0] += grey;
          continue;
        }
        uint64_t r = 0, g = 0, b = 0;
        for (; x < end; ++x, p += ch) {
          r += p[0];
          g += p[1];
          b += p[2];
        }
        sum[0] += r;
        sum[1] += g;
        sum[2] += b;
      }
    }
    const size_t tall = y1 - by * block;
    for (size_t bx = 0; bx < bw; ++bx) {
      const uint64_t* sum = channel_sums.data() + bx * summed;
      const int64_t n = static_cast<int64_t>(
          (std::min(w, (bx + 1) * block) - bx * block) * tall);
      const uint64_t luma =
          summed == 1 ? sum[0]
                      : (13933u * sum[0] + 46871u * sum[1] + 4732u * sum[2] +
                         32768u * static_cast<uint64_t>(n)) >>
                            16;
      // (mean - low) / span in thousandths, rounded, clamped.
      out.coverage[by * bw + bx] = ink_of(static_cast<int64_t>(luma), n);
    }
  }
  return out;
}

// The side of the blocks a photograph is first summed over: a cell of its
// drawing, at most `columns` on either side, spans at least two of them
// each way.
size_t BlockSide(const Image& image, double font_ratio, size_t columns) {
  const double wide = static_cast<double>(image.width);
  const double high = static_cast<double>(image.height) * font_ratio;
  const double most = static_cast<double>(columns);
  // Cells over pixels, as CellsOfPixels scales them; a cell is 1 / scale
  // pixels wide and 1 / (scale * font_ratio) high.
  const double scale = std::min({1.0, most / wide, most / high});
  const double across = 1.0 / (2.0 * scale);
  const double down = 1.0 / (2.0 * scale * font_ratio);
  return std::max<size_t>(1, static_cast<size_t>(std::min(across, down)));
}

}  // namespace

bool ToneDrawingOfImage(const Image& image, const ShapeOptions& options,
                        size_t most_columns, Drawing* drawing,
                        ShapeFound* found, std::string* err) {
  if (image.width == 0 || image.height == 0 || most_columns == 0) {
    *err = fmt::format("{}: the image has no pixels", image.name);
    return false;
  }
  // An image with alpha read for its tones (as --tone asks) is seen over
  // the background: where it is transparent it asks for no ink, whatever
  // colour lies under its transparency.
  if (image.HasAlpha() &&
      (options.read_as == ReadAs::kTone || !HasTransparency(image)))
    return ToneDrawingOfImage(
        OverGround(image, options.background == Background::kDark ? 0 : 255),
        options, most_columns, drawing, found, err);
  const Tones tones = Histogram(image);
  if (options.read_as == ReadAs::kAuto &&
      (HasTransparency(image) || !IsPhotograph(tones.counts, tones.total))) {
    *found = ShapeFound{};
    return true;
  }
  *found = ShapeFound{};
  found->tone = true;
  found->low = Percentile(tones.counts, tones.total, false);
  found->high =
      std::max(found->low + 1, Percentile(tones.counts, tones.total, true));
  const int span = found->high - found->low;
  uint64_t middle = 0;
  for (int l = 0; l < kLevels; ++l) {
    const int stretched = (l - found->low) * int{kFullCover} / span;
    if (4 * stretched >= kFullCover && 4 * stretched <= 3 * kFullCover)
      middle += tones.counts[l];
  }
  found->mid_tones = 100 * middle >= kMidTonePercent * tones.total;
  const size_t columns = std::min(most_columns, kMostToneColumns);
  const Drawing blocks = BlockInk(
      image, found->low, found->high, options.background == Background::kDark,
      BlockSide(image, options.font_ratio, columns));
  // The blocks stand for the image's own pixels: cells of font_ratio over
  // them are cells of font_ratio over the image.
  *drawing = CellsOfPixels(blocks, options.font_ratio, columns);
  drawing->rule = CellRule{};
  drawing->rule.tone = true;
  drawing->rule.run_price = kStartRunPrice;
  return true;
}

}  // namespace portrait
