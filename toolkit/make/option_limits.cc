// The table of option limits, and the reading of a number against one.
#include "make/option_limits.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "model/codes.h"

namespace portrait {

namespace {

// The most rows a forged picture can print within the buffer: each is a
// character at least, and a newline.
constexpr double kMostRows = static_cast<double>(kOutputLimit / 2);

// The most cells a side of a mask of an image (images/image_mask.h's
// kMostMaskSide, held to it by the command's test).
constexpr double kMaskSide = 2000;

constexpr OptionLimit kLimits[] = {
    {"forge", "--rows", NumberKind::kWhole, 1, kMostRows, "rows"},
    {"forge", "--width", NumberKind::kWhole, 1, kOutputLimit, "columns"},
    {"fit", "--codes", NumberKind::kWhole, 0, kPictures* kOutputLimit, "codes"},
    {"mask", "--width", NumberKind::kWhole, 1, kMaskSide, "columns"},
    {"mask", "--rows", NumberKind::kWhole, 1, kMaskSide, "rows"},
    // The project's own pictures, side by side at the largest size, stay
    // within the pixels an image may have.
    {"preview", "--font-size", NumberKind::kWhole, 4, 48, "pixels"},
    {"", "--threshold", NumberKind::kWhole, 0, 255, ""},
    {"", "--outline", NumberKind::kWhole, 1, 100, "cells"},
    {"", "--font-ratio", NumberKind::kFinite, 0.1, 10, ""},
    {"", "--coverage", NumberKind::kFinite, 0.001, 1, ""},
};

// Whether `text` is written as a finite number in decimal may be: digits, a
// point, an exponent and signs, nothing else (no space, no 0x, no inf).
bool DecimalCharacters(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
           c == '+' || c == '-';
  });
}

// `text` as a whole number in decimal digits alone, leading zeros skipped;
// false for anything else or for more digits than any bound needs.
bool WholeDigits(std::string_view text, double* value) {
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const size_t first = std::min(text.find_first_not_of('0'), text.size());
  if (text.size() - first > 15)
    return false;
  double n = 0;
  for (size_t k = first; k < text.size(); ++k)
    n = n * 10 + (text[k] - '0');
  *value = n;
  return true;
}

}  // namespace

std::span<const OptionLimit> OptionLimits() { return kLimits; }

const OptionLimit& LimitOf(std::string_view verb, std::string_view option) {
  for (const std::string_view own : {verb, std::string_view()})
    for (const OptionLimit& limit : kLimits)
      if (limit.verb == own && limit.option == option)
        return limit;
  throw std::out_of_range(fmt::format("no limit for {} {}", verb, option));
}

std::string Takes(const OptionLimit& limit) {
  return limit.kind == NumberKind::kWhole
             ? fmt::format("a whole number from {:g} to {:g} in decimal",
                           limit.low, limit.high)
             : fmt::format("a finite number from {:g} to {:g}", limit.low,
                           limit.high);
}

bool ReadNumber(const OptionLimit& limit, std::string_view text, double* value,
                std::string* err) {
  double n = std::nan("");
  if (limit.kind == NumberKind::kWhole) {
    if (!WholeDigits(text, &n))
      n = std::nan("");
  } else if (DecimalCharacters(text)) {
    const std::string spelled(text);
    char* end = nullptr;
    n = std::strtod(spelled.c_str(), &end);
    if (end != spelled.c_str() + spelled.size())
      n = std::nan("");
  }
  if (std::isfinite(n) && n >= limit.low && n <= limit.high) {
    *value = n;
    return true;
  }
  *err = fmt::format("takes {}, not '{}'", Takes(limit), text);
  return false;
}

bool ReadWhole(const OptionLimit& limit, std::string_view text, size_t* value,
               std::string* err) {
  double n = 0;
  if (!ReadNumber(limit, text, &n, err))
    return false;
  *value = static_cast<size_t>(n);
  return true;
}

}  // namespace portrait
