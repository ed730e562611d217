// The dialect probe in the text of main and the picture each dialect picks.
#ifndef PORTRAIT_MODEL_PROBE_H_
#define PORTRAIT_MODEL_PROBE_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/codes.h"

namespace portrait {

/// The three dialects the one source text is built in.
enum class Dialect { kC = 0, kCxx98 = 1, kCxx11 = 2 };

/// All dialects, in picture order.
constexpr std::array<Dialect, kPictures> kDialects = {
    Dialect::kC, Dialect::kCxx98, Dialect::kCxx11};

/// "c", "c++98" or "c++11".
const char* DialectName(Dialect dialect);

/// Parses a dialect name as DialectName writes it.
[[nodiscard]] bool ParseDialect(std::string_view name, Dialect* dialect);

/// Where the probe `sizeof('y')>1?A:*d?B:C` stands in a text of main: the
/// offsets and lengths of A, B and C, and their values.
struct ProbeSite {
  std::array<size_t, kPictures> offset{};
  std::array<size_t, kPictures> length{};
  std::array<size_t, kPictures> value{};
};

/// Finds the probe in `main_text`, however it is spaced. Fails when the
/// text holds no probe of that form.
[[nodiscard]] bool FindProbe(std::string_view main_text, ProbeSite* site,
                             std::string* err);

/// Returns `main_text` with the probe's three values replaced.
std::string WithProbeValues(std::string_view main_text, const ProbeSite& site,
                            const std::array<size_t, kPictures>& values);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_PROBE_H_
