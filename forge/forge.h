// Writing the source text anew from three masks: the picture codes and the
// probe values as a fixed point, checked on the model before it is written.
#ifndef PORTRAIT_FORGE_FORGE_H_
#define PORTRAIT_FORGE_FORGE_H_

#include <array>
#include <string>

#include "fitter.h"
#include "interpreter.h"
#include "mask.h"
#include "source.h"

namespace portrait {

/// The codes that stand after the last picture and are never read: at
/// least these two, more where the pictures need fewer codes than the text
/// they hold leaves room for.
constexpr const char* kSpareCodes = "zz";

/// What a forge run produced.
struct Forged {
  std::string source;                   ///< the new source text
  std::array<std::string, 3> codes;     ///< each picture's codes
  std::array<size_t, 3> probe{};        ///< where each picture starts
  std::array<Layout, 3> layouts;        ///< what each build prints
  std::array<size_t, 3> rows_unused{};  ///< mask rows the text did not reach
  size_t spare = 0;                     ///< spare codes after picture 3
  size_t rounds = 0;                    ///< fitting rounds to the fixed point
};

/// Forges a source from `base` (which gives the directives, the declaration,
/// the caption and the text of main) and the masks of pictures 1, 2 and 3.
/// Fails, with the mask, row and reason, when a mask cannot hold the text, a
/// rule cannot be met, or a picture would print more than kOutputLimit
/// characters.
bool ForgeSource(const Source& base, const std::array<Mask, 3>& masks,
                 Forged* forged, std::string* err);

/// Fits one mask alone to the text of `base` with `total_codes` code
/// characters in it, for sizing a new mask: the codes it would take, and in
/// `slots` the characters the text needs without continuations.
bool FitAlone(const Source& base, const Mask& mask, size_t total_codes,
              Fit* fit, size_t* slots, std::string* err);

/// Lays out the source text: the directives, the literal split over lines
/// at its parts and every 100 codes, and the macro call with main as given.
std::string RenderSource(const Source& base, const std::string& codes,
                         const std::vector<std::string>& caption,
                         const std::string& main_raw);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_FORGE_H_
