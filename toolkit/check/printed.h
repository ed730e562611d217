// What each build of a source prints, when the program can lay it out: a
// picture whose literal breaks a row with nothing to continue, or that runs
// past the program's buffer, is printed by no build.
#ifndef PORTRAIT_CHECK_PRINTED_H_
#define PORTRAIT_CHECK_PRINTED_H_

#include <array>
#include <cstddef>
#include <string>

#include "check/analysis.h"
#include "model/codes.h"
#include "model/location.h"

namespace portrait {

/// Whether picture `k` of `analysis` can be laid out as its build prints
/// it; when not, `err` has the place and why: a row break with nothing to
/// continue, or more than the program's buffer holds.
[[nodiscard]] bool LaidOut(const Analysis& analysis, size_t k,
                           Failure* failure);

/// Gives in `printed` what each build of `analysis` prints, puts' newline
/// included. Fails, with the place and why, when a picture cannot be laid
/// out; `printed` is then left as it was.
[[nodiscard]] bool ReadPrinted(const Analysis& analysis,
                               std::array<std::string, kPictures>* printed,
                               Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_PRINTED_H_
