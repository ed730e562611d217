// Which targets can hold together: the relations between a picture's
// figures, between the pictures and the parts, and against the text and the
// program's buffer, each checked as far as the targets given decide it.
#ifndef PORTRAIT_MAKE_TARGET_RELATIONS_H_
#define PORTRAIT_MAKE_TARGET_RELATIONS_H_

#include <cstddef>
#include <string>

#include "make/targets.h"

namespace portrait {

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

}  // namespace portrait

#endif  // PORTRAIT_MAKE_TARGET_RELATIONS_H_
