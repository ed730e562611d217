// The shape options and their checks.
#include "command/shape_options.h"

#include <fmt/core.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "make/option_limits.h"

namespace portrait {

namespace {

// Accepts otsu, mean or a level from 0 to 255, the level given on in
// decimal.
const CLI::Validator kThreshold(
    [](std::string& value) -> std::string {
      if (value == "otsu" || value == "mean")
        return "";
      // Looked up on each call rather than when this namespace-scope object is built, so it does
      // not depend on the order in which statics of other files are initialised.
      const OptionLimit& level = LimitOf("", "--threshold");
      size_t n = 0;
      std::string err;
      if (ReadWhole(level, value, &n, &err)) {
        value = std::to_string(n);
        return "";
      }
      return fmt::format(
          "takes otsu, mean or a level from {:g} to {:g}, not "
          "'{}'",
          level.low, level.high, value);
    },
    "otsu|mean|0-255");

// The message of a drawing's own option `key` refused, as its option's.
std::string Refused(const char* key, const std::string& value) {
  // Callers come here once their own read has failed. The value is read again for its message
  // alone, so the number and the result are dropped.
  std::string err;
  double n = 0;
  static_cast<void>(
      ReadNumber(LimitOf("", std::string("--") + key), value, &n, &err));
  return std::string(key) + " " + err;
}

}  // namespace

// Builds the range check for one numeric option from its entry in the limits. It rewrites the
// value it accepts, so it is attached with transform(), which keeps the rewritten text.
CLI::Validator Limited(std::string_view verb, std::string_view option) {
  const OptionLimit& limit = LimitOf(verb, option);
  const bool whole = limit.kind == NumberKind::kWhole;
  // The lambda holds the limit by reference, so that entry must outlive the validator and the
  // parser that uses it.
  return CLI::Validator(
      [&limit, whole](std::string& value) -> std::string {
        double n = 0;
        std::string err;
        if (!ReadNumber(limit, value, &n, &err))
          return err;
        // Given on in plain decimal, which CLI11 reads as it is.
        value = whole ? std::to_string(static_cast<size_t>(n))
                      : fmt::format("{}", n);
        return "";
      },
      fmt::format("{} in [{:g} - {:g}]", whole ? "UINT" : "FLOAT", limit.low,
                  limit.high));
}

// Turns the texts and flags the parser filled in into the enums of ShapeOptions, working on a copy
// so that the parsed options stay as they were. Call it after parsing.
ShapeOptions ShapeCli::Resolved() const {
  ShapeOptions resolved = options;
  if (threshold == "otsu") {
    resolved.threshold = ThresholdKind::kOtsu;
  } else if (threshold == "mean") {
    resolved.threshold = ThresholdKind::kMean;
  } else {
    resolved.threshold = ThresholdKind::kLevel;
    // std::stoi throws on text that does not start with a number, so threshold must have passed
    // kThreshold before this point.
    resolved.level = std::stoi(threshold);
  }
  // Tone would win if both flags were set; on the command line the parser refuses the pair.
  resolved.read_as = tone    ? ReadAs::kTone
                     : shape ? ReadAs::kShape
                             : ReadAs::kAuto;
  resolved.background =
      background == "light" ? Background::kLight : Background::kDark;
  return resolved;
}

// Splits "cat.png:tone,outline=2" into the path cat.png and two words that change a copy of the
// options shared by all drawings. On a refusal the path and some options may already have been
// set, so the caller should use only err.
bool DrawingSpec(const std::string& option, const std::string& given,
                 const ShapeOptions& all, std::string* path,
                 ShapeOptions* options, std::string* err) {
  *options = all;
  *path = given;
  const size_t colon = given.rfind(':');
  struct stat st;
  // A colon may belong to a file name, so text that names something existing is taken whole as the
  // path. If "a:b.png" does not exist, b.png is read as an option and refused.
  if (colon == std::string::npos || stat(given.c_str(), &st) == 0)
    return true;
  *path = given.substr(0, colon);
  const std::string words = given.substr(colon + 1);
  const auto refuse = [&](const std::string& why) {
    const OptionLimit& outline = LimitOf("", "--outline");
    const OptionLimit& coverage = LimitOf("", "--coverage");
    *err = fmt::format(
        "{} {}: {}; a drawing's own options are tone, shape, "
        "invert, dither, brightness, threshold=otsu|mean|0-255, "
        "outline={:g}-{:g} and coverage={:g}-{:g}, apart by "
        "commas",
        option, given, why, outline.low, outline.high, coverage.low,
        coverage.high);
    return false;
  };
  size_t begin = 0;
  // The bound includes the end so that an empty last word is seen: "tone," leaves begin at 5, the
  // size, and the empty word is refused, as is a bare colon after the path. After a real last word
  // begin is size + 1 and the loop ends.
  while (begin <= words.size()) {
    size_t end = words.find(',', begin);
    if (end == std::string::npos)
      end = words.size();
    const std::string word = words.substr(begin, end - begin);
    begin = end + 1;
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
    // Told apart from an empty value, so "tone=" and a bare "outline" both fall through to the
    // refusal at the end.
    const bool flag = eq == std::string::npos;
    // Tone and shape replace each other here, so the later word wins, and either overrides what
    // was given for all drawings.
    if (flag && key == "tone") {
      options->read_as = ReadAs::kTone;
    } else if (flag && key == "shape") {
      options->read_as = ReadAs::kShape;
    } else if (flag && key == "invert") {
      // The flag words only switch on: a drawing cannot undo an invert, dither or brightness given
      // for all.
      options->invert = true;
    } else if (flag && key == "dither") {
      options->dither = true;
    } else if (flag && key == "brightness") {
      options->brightness = true;
    } else if (!flag && key == "threshold") {
      // Called directly, the validator rewrites value in place, so a level reaches Resolved in
      // plain decimal.
      const std::string why = kThreshold(value);
      if (!why.empty())
        return refuse("threshold " + why);
      // A throwaway ShapeCli lends its conversion from text to kind and level. Only those two
      // fields are copied back, so its defaults do not overwrite the drawing's other options.
      ShapeCli one;
      one.threshold = value;
      const ShapeOptions read = one.Resolved();
      options->threshold = read.threshold;
      options->level = read.level;
    } else if (!flag && key == "outline") {
      // Hides the err parameter on purpose of this read only; refuse still writes the caller's
      // message, with the reason Refused supplies.
      std::string err;
      if (!ReadWhole(LimitOf("", "--outline"), value, &options->outline, &err))
        return refuse(Refused("outline", value));
    } else if (!flag && key == "coverage") {
      std::string err;
      if (!ReadNumber(LimitOf("", "--coverage"), value, &options->coverage,
                      &err))
        return refuse(Refused("coverage", value));
    } else {
      return refuse(fmt::format("'{}' is not an option of a drawing", word));
    }
  }
  return true;
}

// Binds each option to a field of opt, which the parser writes while parsing, so opt must outlive
// that. Defaults shown in the help are the values the fields hold at this call.
void AddShapeOptions(CLI::App* cmd, ShapeCli& opt) {
  // Kept so that --shape can name it as excluded; CLI11 then refuses the two together in either
  // order.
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
      ->transform(Limited("", "--font-ratio"));
  // Uses the same limit as a drawing's own coverage word, so both accept one range.
  cmd->add_option("--coverage", opt.options.coverage,
                  "The share of a cell the shape must cover to fill it")
      ->capture_default_str()
      ->transform(Limited("", "--coverage"));
  cmd->add_option("--outline", opt.options.outline,
                  "Draw an outline this many cells thick instead of the "
                  "whole shape")
      ->transform(Limited("", "--outline"));
  cmd->add_flag("--brightness", opt.options.brightness,
                "Read an image with transparent pixels by its brightness, "
                "composited over white, rather than by its transparency");
  cmd->add_flag("--dither", opt.options.dither,
                "Shade the shape's mid-tones with gaps (Floyd-Steinberg) "
                "instead of filling it whole; specks are then kept");
}

}  // namespace portrait
