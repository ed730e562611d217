// What each build prints, when it can lay its picture out.
#include "check/printed.h"

#include <fmt/core.h>

#include "model/interpreter.h"

namespace portrait {

// Settles for one picture whether its build can print it, then gathers the printed texts of all
// builds, asking that question of each picture before copying its text and stopping at the first
// refusal, whose place and reason stay in `err`.
bool LaidOut(const Analysis& analysis, size_t k, Diagnostic* err) {
  const Layout& layout = analysis.layouts[k];
  if (analysis.status[k] == PictureStatus::kCutShort) {
    *err = Diagnostic{analysis.program.At(layout.steps.back().code),
                      fmt::format("{}: a row break inside the literal has no "
                                  "character to continue; the build cannot "
                                  "lay its picture out",
                                  PictureName(k))};
    return false;
  }
  if (layout.over_limit) {
    *err = Diagnostic{analysis.CodeAt(k, kOutputLimit),
                      fmt::format("{} prints more than {} characters; the "
                                  "build overruns its buffer",
                                  PictureName(k), kOutputLimit)};
    return false;
  }
  return true;
}

bool ReadPrinted(const Analysis& analysis,
                 std::array<std::string, kPictures>* printed, Diagnostic* err) {
  // The texts gather here and move out after the last picture passes, so a failure at picture 2
  // does not hand over picture 1's text.
  std::array<std::string, kPictures> made;
  for (size_t k = 0; k < kPictures; ++k) {
    if (!LaidOut(analysis, k, err))
      return false;
    made[k] = analysis.layouts[k].text + "\n";
  }
  *printed = std::move(made);
  return true;
}

}  // namespace portrait
