// Targets: the figures a forged source must have, read from a file of the
// shape `stats --json` prints. Any subset of its keys may be given, so the
// stats of one source are targets for another.
#ifndef PORTRAIT_MAKE_TARGETS_H_
#define PORTRAIT_MAKE_TARGETS_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/codes.h"
#include "check/figures.h"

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

/// Parses targets from JSON text; `name` names the file in messages. A
/// syntax error reads "NAME:ROW:COL: what"; any other "NAME: /json/pointer:
/// what". Numbers are whole, from 0 to kMaxTarget.
[[nodiscard]] bool ParseTargets(std::string_view json, const std::string& name,
                  Targets* targets, std::string* err);

/// Reads and parses the targets file at `path`.
[[nodiscard]] bool LoadTargets(const std::string& path, Targets* targets, std::string* err);

/// What the text fixes, against which targets are checked.
struct TextFacts {
  size_t preamble = 0;    ///< characters before the first code, which is
                          ///< also where the first picture begins
  size_t text_slots = 0;  ///< text slots every picture needs before its
                          ///< continued rows
  /// The pieces of the directive rows: the include line, and the define
  /// line's word and the rest after its space.
  size_t include_length = 0, define_word = 0, define_rest = 0;
};

/// Refuses targets that contradict each other or the text: every refusal,
/// one a line, naming the targets involved and why. A relation is checked
/// as far as the targets given decide it. Counts are at most kMaxTarget, as
/// ParseTargets leaves them.
[[nodiscard]] bool CheckTargets(const Targets& targets, const TextFacts& facts,
                  std::string* err);

/// Refuses targets past what the program's buffer can print, which need
/// nothing of the text: the sizes that the forge would otherwise go on to
/// build, before it builds them. Every refusal, one a line.
[[nodiscard]] bool CheckTargetSizes(const Targets& targets, std::string* err);

/// One target that the figures miss.
struct Miss {
  std::string target;  ///< e.g. "picture 2 (c++98) rows"
  std::string wanted;
  std::string got;
};

/// The targets that `figures` misses, in the order stats prints them.
std::vector<Miss> Missed(const Targets& targets, const Figures& figures);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_TARGETS_H_
