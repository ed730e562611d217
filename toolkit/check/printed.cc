// What each build prints, when it can lay its picture out.
#include "check/printed.h"

#include <fmt/core.h>

#include "model/interpreter.h"

namespace portrait {

// Tests the cut-short case before the limit, so a picture with both faults is reported by its
// break.
bool LaidOut(const Analysis& analysis, size_t k, Failure* failure) {
  const Layout& layout = analysis.layouts[k];
  // The layout stopped at the break, so the last step recorded names the code to blame.
  if (analysis.status[k] == PictureStatus::kCutShort) {
    *failure =
        RuleFailure(fmt::format("{}: a row break inside the literal has no "
                                "character to continue; the build cannot "
                                "lay its picture out",
                                PictureName(k)),
                    analysis.program.At(layout.steps.back().code));
    return false;
  }
  // Offsets count from 0, so the character at kOutputLimit is the first one too many, and its code
  // is the place given.
  if (layout.over_limit) {
    *failure = RuleFailure(fmt::format("{} prints more than {} characters; the "
                                       "build overruns its buffer",
                                       PictureName(k), kOutputLimit),
                           analysis.CodeAt(k, kOutputLimit));
    return false;
  }
  return true;
}

bool ReadPrinted(const Analysis& analysis,
                 std::array<std::string, kPictures>* printed,
                 Failure* failure) {
  // Filled aside and moved out after the loop: a failure at picture 2 must not leave picture 1 in
  // `printed`.
  std::array<std::string, kPictures> made;
  for (size_t k = 0; k < kPictures; ++k) {
    if (!LaidOut(analysis, k, failure))
      return false;
    made[k] = analysis.layouts[k].text + "\n";
  }
  *printed = std::move(made);
  return true;
}

}  // namespace portrait
