// The shape options and their checks.
#include "command/shape_options.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include <sys/stat.h>

namespace portrait {

namespace {

// Accepts otsu, mean or a level from 0 to 255.
const CLI::Validator kThreshold(
    [](std::string& value) -> std::string {
      if (value == "otsu" || value == "mean")
        return "";
      const bool digits = !value.empty() && value.size() <= 3 &&
                          std::all_of(value.begin(), value.end(), [](char c) {
                            return c >= '0' && c <= '9';
                          });
      if (digits && std::stoi(value) <= 255)
        return "";
      return "takes otsu, mean or a level from 0 to 255, not '" + value + "'";
    },
    "otsu|mean|0-255");

// Accepts a finite number from `low` to `high`, with one message for any
// other: a range check alone passes NaN, which compares false with any
// bound, and two checks joined give two messages.
CLI::Validator FiniteIn(double low, double high) {
  const std::string range = fmt::format("{:g} to {:g}", low, high);
  return CLI::Validator(
      [low, high, range](std::string& value) -> std::string {
        double number = 0;
        try {
          size_t used = 0;
          number = std::stod(value, &used);
          if (used != value.size())
            number = std::nan("");
        } catch (const std::exception&) {
          number = std::nan("");
        }
        if (std::isfinite(number) && number >= low && number <= high)
          return "";
        return "takes a finite number from " + range + ", not '" + value + "'";
      },
      fmt::format("FLOAT in [{:g} - {:g}]", low, high));
}

}  // namespace

CLI::Validator WholeIn(size_t low, size_t high) {
  const std::string range = fmt::format("{} to {}", low, high);
  return CLI::Validator(
      [low, high, range](std::string& value) -> std::string {
        const bool digits =
            !value.empty() && value.size() <= 18 &&
            std::all_of(value.begin(), value.end(),
                        [](char c) { return c >= '0' && c <= '9'; });
        if (digits) {
          const unsigned long long n = std::stoull(value);
          if (n >= low && n <= high) {
            // Read in decimal: without its leading zeros, as no octal.
            value = std::to_string(n);
            return "";
          }
        }
        return "takes a whole number from " + range + " in decimal, not '" +
               value + "'";
      },
      fmt::format("UINT in [{} - {}]", low, high));
}

ShapeOptions ShapeCli::Resolved() const {
  ShapeOptions resolved = options;
  if (threshold == "otsu") {
    resolved.threshold = ThresholdKind::kOtsu;
  } else if (threshold == "mean") {
    resolved.threshold = ThresholdKind::kMean;
  } else {
    resolved.threshold = ThresholdKind::kLevel;
    resolved.level = std::stoi(threshold);
  }
  resolved.read_as = tone    ? ReadAs::kTone
                     : shape ? ReadAs::kShape
                             : ReadAs::kAuto;
  resolved.background =
      background == "light" ? Background::kLight : Background::kDark;
  return resolved;
}

bool DrawingSpec(const std::string& option, const std::string& given,
                 const ShapeOptions& all, std::string* path,
                 ShapeOptions* options, std::string* err) {
  *options = all;
  *path = given;
  const size_t colon = given.rfind(':');
  struct stat st;
  if (colon == std::string::npos || stat(given.c_str(), &st) == 0)
    return true;
  *path = given.substr(0, colon);
  const std::string words = given.substr(colon + 1);
  const auto refuse = [&](const std::string& why) {
    *err = fmt::format("{} {}: {}; a drawing's own options are tone, shape, "
                       "invert, dither, brightness, threshold=otsu|mean|0-255, "
                       "outline=1-100 and coverage=0.001-1, apart by commas",
                       option, given, why);
    return false;
  };
  size_t begin = 0;
  while (begin <= words.size()) {
    size_t end = words.find(',', begin);
    if (end == std::string::npos)
      end = words.size();
    const std::string word = words.substr(begin, end - begin);
    begin = end + 1;
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
    const bool flag = eq == std::string::npos;
    if (flag && key == "tone") {
      options->read_as = ReadAs::kTone;
    } else if (flag && key == "shape") {
      options->read_as = ReadAs::kShape;
    } else if (flag && key == "invert") {
      options->invert = true;
    } else if (flag && key == "dither") {
      options->dither = true;
    } else if (flag && key == "brightness") {
      options->brightness = true;
    } else if (!flag && key == "threshold") {
      if (!kThreshold(value).empty() || value.empty())
        return refuse(fmt::format("threshold takes otsu, mean or a level from "
                                  "0 to 255, not '{}'",
                                  value));
      ShapeCli one;
      one.threshold = value;
      const ShapeOptions read = one.Resolved();
      options->threshold = read.threshold;
      options->level = read.level;
    } else if (!flag && key == "outline") {
      const bool digits =
          !value.empty() && value.size() <= 3 &&
          std::all_of(value.begin(), value.end(),
                      [](char c) { return c >= '0' && c <= '9'; });
      if (!digits || std::stoi(value) < 1 || std::stoi(value) > 100)
        return refuse(fmt::format("outline takes 1 to 100, not '{}'", value));
      options->outline = static_cast<size_t>(std::stoi(value));
    } else if (!flag && key == "coverage") {
      if (!FiniteIn(0.001, 1.0)(value).empty())
        return refuse(fmt::format(
            "coverage takes a finite number from 0.001 to 1, not '{}'", value));
      options->coverage = std::stod(value);
    } else {
      return refuse(fmt::format("'{}' is not an option of a drawing", word));
    }
  }
  return true;
}

void AddShapeOptions(CLI::App* cmd, ShapeCli& opt) {
  CLI::Option* tone = cmd->add_flag(
      "--tone", opt.tone,
      "Read every image as a photograph, for its tones (default: an image "
      "is one when it has no transparent pixel and its tones do not fall "
      "into two clear levels)");
  cmd->add_flag("--shape", opt.shape,
                "Read every image as a shape, a silhouette, even when it "
                "looks like a photograph")
      ->excludes(tone);
  cmd->add_option("--background", opt.background,
                  "The background the pictures are printed on: dark (light "
                  "ink, as in most terminals) or light (dark ink). A "
                  "photograph's light parts take ink on a dark one, its dark "
                  "parts on a light one")
      ->capture_default_str()
      ->check(CLI::IsMember({"dark", "light"}));
  cmd->add_option("--threshold", opt.threshold,
                  "Brightness that parts the shape from the ground, in linear "
                  "light: otsu (Otsu's method), mean, or a level from 0 "
                  "(black) to 255 (white). The ground is the side that holds "
                  "most of the border. Not used when the image has "
                  "transparent pixels: alpha under 0.5 is then the ground")
      ->capture_default_str()
      ->check(kThreshold);
  cmd->add_flag("--invert", opt.options.invert,
                "Take the other side as the shape: the side the border "
                "holds, or the transparent part");
  cmd->add_option("--font-ratio", opt.options.font_ratio,
                  "A character cell's width over its height")
      ->capture_default_str()
      ->check(FiniteIn(0.1, 10.0));
  cmd->add_option("--coverage", opt.options.coverage,
                  "The share of a cell the shape must cover to fill it")
      ->capture_default_str()
      ->check(FiniteIn(0.001, 1.0));
  cmd->add_option("--outline", opt.options.outline,
                  "Draw an outline this many cells thick instead of the "
                  "whole shape")
      ->transform(WholeIn(1, 100));
  cmd->add_flag("--brightness", opt.options.brightness,
                "Read an image with transparent pixels by its brightness, "
                "composited over white, rather than by its transparency");
  cmd->add_flag("--dither", opt.options.dither,
                "Shade the shape's mid-tones with gaps (Floyd-Steinberg) "
                "instead of filling it whole; specks are then kept");
}

}  // namespace portrait
