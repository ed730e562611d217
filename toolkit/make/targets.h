// Targets: the figures a forged source must have, any subset of them, so
// that the stats of one source are targets for another. Reading them is in
// targets_file.h, whether they can hold together in target_relations.h, and
// which of them a source misses in target_report.h.
#ifndef PORTRAIT_MAKE_TARGETS_H_
#define PORTRAIT_MAKE_TARGETS_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check/figures.h"
#include "model/codes.h"

namespace portrait {

/// The largest number a target may hold; with it, no relation between
/// targets overflows.
constexpr size_t kMaxTarget = 1000000000;

/// What one picture must amount to: any of its figures.
struct PictureTargets {
  std::array<std::optional<size_t>, kFigureCount> counts;  ///< by Figure
  std::optional<std::string> first_codes;
  std::optional<bool> regular;

  /// The target for figure `f`, unset when not given.
  std::optional<size_t>& operator[](Figure f) {
    return counts[static_cast<size_t>(f)];
  }
  /// The same, read only.
  const std::optional<size_t>& operator[](Figure f) const {
    return counts[static_cast<size_t>(f)];
  }
  /// True when any target is set.
  bool Any() const;
};

/// The figures a forged source must have.
struct Targets {
  std::string name;  ///< the file, for messages
  std::optional<size_t> stored, compacted;
  /// The parts: where the preamble ends (the first code), the codes end
  /// (the caption begins), the quote stands, main ends (the close).
  std::optional<size_t> codes_begin, caption_begin, quote, close;
  std::array<PictureTargets, kPictures> pictures;  ///< in dialect order
};

/// The most characters of a target's text, or of a key, that a message
/// shows.
inline constexpr size_t kMostShown = 40;

/// `text` quoted as messages show it, cut to its first kMostShown
/// characters and "..." when it is longer: a message never echoes a whole
/// long string back.
std::string QuotedCut(std::string_view text);

/// `text` cut as QuotedCut cuts it, without the quotes.
std::string Cut(std::string_view text);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_TARGETS_H_
