// Writing the source text anew from a base and three drawings: the forge's
// rounds, which search the pictures with targets, find the fixed point of
// the picture codes and the probe values (fixed_point.h) and lengthen the
// text to the size asked (lengthen.h), and the source rendered (render.h)
// and checked on the model before it is written; and the checks of a base.
#ifndef PORTRAIT_MAKE_FORGE_H_
#define PORTRAIT_MAKE_FORGE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "check/checker.h"
#include "drawing/drawing.h"
#include "drawing/mask.h"
#include "make/base.h"
#include "make/fitter.h"
#include "make/search.h"
#include "make/targets.h"
#include "model/codes.h"
#include "model/interpreter.h"
#include "model/location.h"
#include "model/source.h"

namespace portrait {

/// What a forge run produced.
struct Forged {
  std::string source;                        ///< the new source text
  std::array<std::string, kPictures> codes;  ///< each picture's codes
  std::array<size_t, kPictures> probe{};     ///< where each picture starts
  std::array<Layout, kPictures> layouts;     ///< what each build prints
  std::array<size_t, kPictures>
      rows_unused{};  ///< mask rows the text did not reach
  std::array<size_t, kPictures>
      cells_left{};                   ///< mask cells the text did not reach
  size_t spare = 0;                   ///< spare codes after picture 3
  size_t rounds = 0;                  ///< fitting rounds to the fixed point
  std::array<Mask, kPictures> masks;  ///< the cells each picture filled
  /// Each drawing at its mask's size; a drawing the forge sized to the
  /// text gives its filled cells there, full and blank.
  std::array<Drawing, kPictures> drawings;
  std::array<bool, kPictures> searched{};       ///< its cells were searched
  std::array<Departure, kPictures> departures;  ///< how far those went from the
                                                ///< drawing
};

/// What the forge aims at besides holding the text.
struct ForgeAims {
  const Targets* targets = nullptr;  ///< figures to meet exactly, if any
  SearchLimits limits;               ///< the bounds of each search
  /// The caller has run CheckBase on the source and caption already.
  bool base_checked = false;
  /// When above 0, the rows of the tallest picture: the text is padded to
  /// the length at which it has them, and the other pictures follow.
  size_t rows = 0;
  /// When above 0, the width of the widest picture, likewise.
  size_t width = 0;
  /// With no rows or width asked: the text is padded to the longest length
  /// at which every picture still prints within the program's buffer, so
  /// that the pictures are as large, and as fine, as they can be.
  bool fill_buffer = false;
  /// Code characters the fixed point's search starts from: those a forge of
  /// the same drawings reached, or 0 to start from the shortest text.
  size_t start_codes = 0;
};

/// The caption of the source `text`, read into `base`: the words after the
/// codes in a source the forge wrote, or in a printed text the caption after
/// the codes every picture reads and the spare codes that follow them.
[[nodiscard]] bool ReadCaption(std::string_view text, const Source& base,
                               std::vector<std::string>* caption,
                               std::string* err);

/// Checks that `base` can give a source: a caption and a main that can
/// stand in the literal, and a main that is the layout loop with its probe.
/// On failure `failure` has the offset in the text `base` was read from, and
/// what stands there: bad input, a base the forge cannot start from.
[[nodiscard]] bool CheckBase(const Base& base, Failure* failure);

/// The file names of the three checked-in drawings, pictures 1 to 3.
constexpr const char* kDrawingNames[] = {"kestrel.txt", "heron.txt",
                                         "glass.txt"};

/// The drawings of three masks, as the forge takes them.
std::array<Drawing, kPictures> DrawingsOf(
    const std::array<Mask, kPictures>& masks);

/// Forges a source from `base` (which gives the directives, the declaration,
/// the text of main and the words of the caption) and the drawings of
/// pictures 1, 2 and 3. Each drawing is scaled so that the text fills it
/// and ends on its last row; with targets, a picture they name is searched
/// at the size they give until its figures meet them. Fails, with the
/// drawing, row and reason, when a drawing cannot hold the text, a rule
/// cannot be met, targets contradict each other or the text, a search
/// cannot meet its targets, or a picture would print more than
/// kOutputLimit characters: each a broken rule. A base that fails CheckBase
/// (unless `aims.base_checked`) is bad input; a forged source the checker
/// does not pass is the toolkit's own failure.
[[nodiscard]] bool ForgeSource(const Base& base,
                               const std::array<Drawing, kPictures>& drawings,
                               const ForgeAims& aims, Forged* forged,
                               Failure* failure);

/// A fault the checker found in a forged source, as a fault of the tool:
/// placed at the mask row and column of the picture code behind it, or at
/// its place in the forged source when no code is.
std::string DescribeForgedFault(const Forged& forged, const Checked& checked,
                                const std::array<Mask, kPictures>& masks,
                                const Fault& fault);

/// Fits one mask alone to the text of `base` with `total_codes` code
/// characters in it, for sizing a new mask: the codes it would take, and in
/// `slots` the characters the text needs without continuations.
[[nodiscard]] bool FitAlone(const Base& base, const Mask& mask,
                            size_t total_codes, Fit* fit, size_t* slots,
                            Failure* failure);

/// The stream of the text that `base` gives with `total_codes` code
/// characters (stand-ins) and the probe values `probe`: what any picture of
/// that text pours.
[[nodiscard]] bool ForgeStream(const Base& base, size_t total_codes,
                               const std::array<size_t, kPictures>& probe,
                               Stream* stream, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_FORGE_H_
