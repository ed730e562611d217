// What the checker learns of a source text before it judges it: the
// program the builds see, where its parts stand, and what each build prints.
#ifndef PORTRAIT_CHECK_ANALYSIS_H_
#define PORTRAIT_CHECK_ANALYSIS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/codes.h"
#include "model/interpreter.h"
#include "model/location.h"
#include "model/model.h"

namespace portrait {

/// How far a picture's layout can be judged.
enum class PictureStatus {
  kComplete,   ///< starts where it should and runs to the end of the text
  kMisplaced,  ///< its probe value is not where the picture should start
  kCutShort,   ///< stops at a row break the program cannot continue
};

/// A source text read once, for every rule to look at.
struct Analysis {
  std::string_view text;  ///< the text read; it outlives the analysis
  Program program;
  std::array<Layout, kPictures> layouts;  ///< what each build prints
  std::array<PictureStatus, kPictures> status{};
  size_t codes_begin = 0;    ///< compacted position of the first code
  size_t caption_begin = 0;  ///< after the spare codes that follow the
                             ///< last code any picture reads
  size_t quote = 0;          ///< the double quote after the caption

  /// Offset in the text read of the code of picture `k` that wrote output
  /// offset `out` of its printed text.
  size_t CodeAt(size_t k, size_t out) const;
  /// The step of picture `k` that wrote output offset `out`.
  const Step& StepAt(size_t k, size_t out) const;
  /// "row R of picture K (DIALECT)" for output offset `out` of picture `k`.
  std::string RowName(size_t k, size_t out) const;
  /// The picture whose codes hold compacted position `pos`.
  size_t PictureOf(size_t pos) const;
  /// True when picture `k` can be judged in full.
  bool Complete(size_t k) const {
    return status[k] == PictureStatus::kComplete;
  }
};

/// Reads `text` and lays out the three pictures. Fails, with the place and
/// the reason, when it is not a source of this kind or a build would run off
/// its text.
[[nodiscard]] bool Analyse(std::string_view text, Analysis* analysis,
                           Failure* failure);

/// The words of the caption, split where the stored text leaves white
/// space: in a printed text, where the picture did.
std::vector<std::string> CaptionWords(const Analysis& analysis);

/// "picture 2 (c++98)".
std::string PictureName(size_t k);
/// `text` in backquotes, control bytes made visible.
std::string Quoted(std::string_view text);
/// A character as a message names it: "a double quote", "`x`", ...
std::string Shown(char c);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_ANALYSIS_H_
