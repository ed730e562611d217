#include "drawing/shape.h"

#include <fmt/core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drawing/tone.h"

namespace portrait {

namespace {

// The brightest linear-light value, and the levels thresholds are given in.
constexpr uint32_t kBrightest = 65535;
constexpr int kLevels = 256;
// The most cells an image's drawing has: more detail than any picture the
// program prints can show, and few enough that every step after reading
// stays quick.
constexpr double kMostDrawingCells = 4'000'000;
// Alpha from which a pixel is opaque: half of 255, rounded up.
constexpr uint8_t kOpaque = 128;

// Linear light of each 8-bit sRGB value.
std::array<uint16_t, 256> LinearTable() {
  std::array<uint16_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    const double c = v / 255.0;
    const double linear =
        c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    table[v] = static_cast<uint16_t>(std::lround(linear * kBrightest));
  }
  return table;
}

const std::array<uint16_t, 256>& Linear() {
  static const std::array<uint16_t, 256> table = LinearTable();
  return table;
}

// The level, 0 to 255, of a linear-light brightness.
int LevelOf(uint32_t brightness) {
  return static_cast<int>((brightness * (kLevels - 1) + kBrightest / 2) /
                          kBrightest);
}

// The brightness of each pixel in linear light: grey as it is, colour by
// the Rec. 709 weights of its linear red, green and blue.
std::vector<uint16_t> Brightness(const Image& image) {
  const auto& linear = Linear();
  const size_t pixels = image.width * image.height;
  std::vector<uint16_t> out(pixels);
  const uint8_t* p = image.pixels.data();
  for (size_t i = 0; i < pixels; ++i, p += image.channels) {
    if (image.channels < 3) {
      out[i] = linear[p[0]];
      continue;
    }
    // Weights in 1/65536: 0.2126, 0.7152, 0.0722.
    const uint32_t y =
        13933u * linear[p[0]] + 46871u * linear[p[1]] + 4732u * linear[p[2]];
    out[i] = static_cast<uint16_t>((y + 32768) >> 16);
  }
  return out;
}

// How many pixels have each level.
std::array<uint64_t, kLevels> Histogram(const std::vector<uint16_t>& bright) {
  std::array<uint64_t, kLevels> counts{};
  for (uint16_t b : bright)
    ++counts[LevelOf(b)];
  return counts;
}

// Otsu's threshold: the level t that parts the levels up to t from those
// above with the greatest variance between the two classes. Where levels
// no pixel has leave that variance the same over a stretch, the middle of
// the stretch: the line then falls midway between the two classes, not at
// the edge of one.
int OtsuLevel(const std::array<uint64_t, kLevels>& counts) {
  double total = 0, sum = 0;
  for (int l = 0; l < kLevels; ++l) {
    total += static_cast<double>(counts[l]);
    sum += static_cast<double>(l) * static_cast<double>(counts[l]);
  }
  double below = 0, below_sum = 0, best = -1;
  int first = 0, last = 0;
  for (int t = 0; t < kLevels - 1; ++t) {
    below += static_cast<double>(counts[t]);
    below_sum += static_cast<double>(t) * static_cast<double>(counts[t]);
    const double above = total - below;
    if (below == 0 || above == 0)
      continue;
    const double mean_below = below_sum / below;
    const double mean_above = (sum - below_sum) / above;
    const double between =
        below * above * (mean_below - mean_above) * (mean_below - mean_above);
    if (between > best) {
      best = between;
      first = last = t;
    } else if (between == best && counts[t] == 0 && last + 1 == t) {
      last = t;
    }
  }
  return (first + last) / 2;
}

// The mean level, rounded down: the levels up to it are the dark class.
int MeanLevel(const std::array<uint64_t, kLevels>& counts) {
  uint64_t total = 0, sum = 0;
  for (int l = 0; l < kLevels; ++l) {
    total += counts[l];
    sum += static_cast<uint64_t>(l) * counts[l];
  }
  return total == 0 ? 0 : static_cast<int>(sum / total);
}

// Whether any pixel is transparent.
bool HasTransparency(const Image& image) {
  if (!image.HasAlpha())
    return false;
  const size_t alpha = image.channels - 1;
  for (size_t i = alpha; i < image.pixels.size(); i += image.channels)
    if (image.pixels[i] < kOpaque)
      return true;
  return false;
}

// Whether most of the image's border is dark (at or under `level`): the
// pixels of its first and last rows and columns, each counted once.
bool BorderIsDark(const std::vector<uint16_t>& bright, size_t width,
                  size_t height, int level) {
  uint64_t dark = 0, all = 0;
  auto count = [&](size_t x, size_t y) {
    ++all;
    dark += LevelOf(bright[y * width + x]) <= level;
  };
  for (size_t y = 0; y < height; ++y) {
    if (y == 0 || y + 1 == height) {
      for (size_t x = 0; x < width; ++x)
        count(x, y);
      continue;
    }
    count(0, y);
    if (width > 1)
      count(width - 1, y);
  }
  return 2 * dark > all;
}

// Each pixel's coverage, 0 or kFullCover, or with `tone` its shade of the
// shape inside it.
std::vector<uint16_t> AlphaCoverage(const Image& image, bool invert,
                                    bool tone) {
  std::vector<uint16_t> cover(image.width * image.height);
  const uint8_t* p = image.pixels.data() + image.channels - 1;
  for (size_t i = 0; i < cover.size(); ++i, p += image.channels) {
    const bool shape = (*p >= kOpaque) != invert;
    const uint32_t opacity = invert ? 255u - *p : *p;
    cover[i] = !shape ? 0
               : tone
                   ? static_cast<uint16_t>((opacity * kFullCover + 127) / 255)
                   : kFullCover;
  }
  return cover;
}

// The brightness of each pixel turned, in place, into its coverage: the
// pixels on the shape's side of `level` are the shape.
void BrightnessCoverage(bool dark_shape, int level, bool tone,
                        std::vector<uint16_t>* bright) {
  for (uint16_t& b : *bright) {
    const bool dark = LevelOf(b) <= level;
    if (dark != dark_shape) {
      b = 0;
      continue;
    }
    const uint32_t shade = dark_shape ? kBrightest - b : b;
    b = tone ? static_cast<uint16_t>((shade * kFullCover + kBrightest / 2) /
                                     kBrightest)
             : kFullCover;
  }
}

// The pixels' coverage of the shape, as `found` says it was found.
std::vector<uint16_t> ShapeCoverage(const Image& image,
                                    const ShapeOptions& options,
                                    ShapeFound* found) {
  *found = ShapeFound{};
  if (HasTransparency(image)) {
    found->from_alpha = true;
    return AlphaCoverage(image, options.invert, options.dither);
  }
  std::vector<uint16_t> bright = Brightness(image);
  const std::array<uint64_t, kLevels> counts = Histogram(bright);
  found->level = options.threshold == ThresholdKind::kOtsu   ? OtsuLevel(counts)
                 : options.threshold == ThresholdKind::kMean ? MeanLevel(counts)
                                                             : options.level;
  // The ground is the class that holds most of the border.
  const bool ground_dark =
      BorderIsDark(bright, image.width, image.height, found->level);
  found->dark_shape = ground_dark == options.invert;
  BrightnessCoverage(found->dark_shape, found->level, options.dither, &bright);
  return bright;
}

}  // namespace

uint16_t LinearLight(uint8_t srgb) { return Linear()[srgb]; }

bool DrawingOfImage(const Image& image, const ShapeOptions& options,
                    size_t most_columns, Drawing* drawing, ShapeFound* found,
                    Failure* failure) {
  if (options.brightness && image.HasAlpha()) {
    ShapeOptions opaque = options;
    opaque.brightness = false;
    return DrawingOfImage(OverGround(image, 255), opaque, most_columns, drawing,
                          found, failure);
  }
  if (image.width == 0 || image.height == 0 || most_columns == 0) {
    *failure =
        InputFailure(fmt::format("{}: the image has no pixels", image.name));
    return false;
  }
  if (options.read_as != ReadAs::kShape) {
    std::string err;
    if (!ToneDrawingOfImage(image, options, most_columns, drawing, found,
                            &err)) {
      *failure = InputFailure(std::move(err));
      return false;
    }
    if (found->tone)
      return true;
  }
  Drawing pixels;
  pixels.name = image.name;
  pixels.rows = image.height;
  pixels.columns = image.width;
  pixels.coverage = ShapeCoverage(image, options, found);
  Drawing cells = CellsOfPixels(pixels, options.font_ratio, most_columns);
  pixels = Drawing{};  // the pixels' coverage is not needed past here
  cells.rule.threshold = static_cast<uint16_t>(
      std::clamp(std::lround(options.coverage * kFullCover), 0l,
                 static_cast<long>(kFullCover)));
  cells.rule.tidy = !options.dither;
  cells.rule.thin =
      !options.dither && options.outline == 0 && options.coverage <= 0.5;
  cells.rule.outline = options.outline;
  cells.rule.dither = options.dither;
  cells.rule.thread = true;
  *drawing = TrimmedToFilled(cells);
  if (drawing->rows == 0) {
    *failure = RuleFailure(
        fmt::format("{}: the shape fills no cell: {}, a cell filled from "
                    "{:g} of its area",
                    image.name, Describe(*found, options), options.coverage));
    return false;
  }
  return true;
}

Drawing CellsOfPixels(const Drawing& pixels, double font_ratio,
                      size_t most_columns) {
  // Cells of font_ratio: at the image's width in pixels, a cell is
  // 1 / font_ratio pixels high. Neither side goes past `most_columns`
  // cells, however tall the image or the cells.
  const double wide = static_cast<double>(pixels.columns);
  const double high = static_cast<double>(pixels.rows) * font_ratio;
  const double most = static_cast<double>(most_columns);
  const double scale = std::min(
      {1.0, most / wide, most / high,
       std::sqrt(static_cast<double>(kMostDrawingCells) / (wide * high))});
  const auto side = [](double cells) {
    return std::max<size_t>(1, static_cast<size_t>(std::lround(cells)));
  };
  return Scaled(pixels, side(high * scale), side(wide * scale));
}

std::string Describe(const ShapeFound& found, const ShapeOptions& options) {
  if (found.tone)
    return fmt::format(
        "a photograph, read for its tones: ink for its {} parts on a {} "
        "background, tones {} to {} of 255 stretched to the full range",
        options.background == Background::kDark ? "light" : "dark",
        options.background == Background::kDark ? "dark" : "light", found.low,
        found.high);
  if (found.from_alpha)
    return options.invert ? "the transparent part (alpha under 0.5), inverted"
                          : "the opaque part (alpha from 0.5)";
  static const char* const kKinds[] = {"otsu", "mean", "given"};
  return fmt::format(
      "a {} shape on a {} ground, threshold {} of 255 in "
      "linear light ({}){}",
      found.dark_shape ? "dark" : "light", found.dark_shape ? "light" : "dark",
      found.level, kKinds[static_cast<int>(options.threshold)],
      options.invert ? ", inverted" : "");
}

}  // namespace portrait
