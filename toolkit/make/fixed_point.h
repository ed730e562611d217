// The fixed point of the forge: the three pictures fitted to a text whose
// codes they are, round after round, until the codes and the probe values
// they imply hold each other.
#ifndef PORTRAIT_MAKE_FIXED_POINT_H_
#define PORTRAIT_MAKE_FIXED_POINT_H_

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "check/figures.h"
#include "drawing/drawing.h"
#include "drawing/mask.h"
#include "make/base.h"
#include "make/fitter.h"
#include "make/render.h"
#include "make/sizing.h"
#include "make/target_relations.h"
#include "model/codes.h"
#include "model/probe.h"
#include "model/stream.h"

namespace portrait {

/// One fitting of the three masks to a text whose codes take `total`
/// characters and whose probe holds `probe`.
struct Trial {
  std::array<std::string, kPictures> codes;  ///< each picture's codes
  std::array<size_t, kPictures> probe{};     ///< where each picture would start
  /// Mask rows the text did not reach.
  std::array<size_t, kPictures> rows_unused{};
  /// Text left after the last row of a mask too small for it, 0 where the
  /// text fits.
  std::array<size_t, kPictures> chars_left{};
  /// Cells of each mask after the end of the text.
  std::array<size_t, kPictures> cells_left{};
  /// The figures of each picture, when the fixed point measures them.
  std::array<PictureFigures, kPictures> figures;
  /// Characters of text the codes were fitted to.
  size_t text = 0;
  /// Code characters of the three pictures together.
  size_t total() const {
    return codes[0].size() + codes[1].size() + codes[2].size();
  }
};

/// Where the probe stands in a base's main, as written and as stringized.
struct ProbeSites {
  ProbeSite raw;   ///< the probe in main as written
  ProbeSite text;  ///< the probe in main stringized
};

/// How one picture takes its drawing: scaled anew each round so that the
/// text fills it, or at a size settled once (by the targets, or by the
/// search), its cells kept from round to round.
struct PictureDrawing {
  /// The drawing, trimmed of its margins; once searched, at the size it was
  /// searched at.
  Drawing drawing;
  bool sized_each_round = true;
  /// Sized each round: the drawing made ready for sizing, once.
  std::shared_ptr<const Sizer> sizer;
  Mask mask;  ///< the cells the last round fitted
};

/// Fits the pictures to the texts of one base, round after round. The
/// parts outside the literal are lexed and marked once, for every round.
class FixedPoint {
 public:
  /// Fits `pictures`, which it keeps and sizes, to the texts of `base`,
  /// whose probe stands at `sites`; both outlive it.
  FixedPoint(const Base& base, const ProbeSites& sites,
             std::array<PictureDrawing, kPictures>* pictures);

  /// Lexes and marks the parts outside the literal.
  [[nodiscard]] bool Prepare(std::string* err);

  /// Characters of the literal before the first code.
  size_t preamble() const { return packed_.preamble.size(); }

  /// The compacted text for these codes and probe values.
  std::string Text(const std::string& all_codes,
                   const std::array<size_t, kPictures>& probe) const;

  /// The stream of a text with `total` code characters, all stand-ins.
  [[nodiscard]] bool StreamFor(size_t total,
                               const std::array<size_t, kPictures>& probe,
                               Stream* stream, std::string* err);

  /// What the text fixes for targets, with `total` code characters.
  [[nodiscard]] bool Facts(size_t total,
                           const std::array<size_t, kPictures>& probe,
                           TextFacts* facts, std::string* err);

  /// Fits the pictures to a text with `total` code characters, all
  /// stand-ins, the drawings sized each round scaled to it first.
  [[nodiscard]] bool Evaluate(size_t total,
                              const std::array<size_t, kPictures>& probe,
                              Trial* trial, std::string* err);

  /// Whether each trial gets the figures of its pictures.
  void set_measure(bool measure) { measure_ = measure; }
  /// Whether a drawing sized each round keeps the cells of the round before
  /// while the text still ends on their last row; otherwise every text is
  /// sized afresh, so that the same text always gives the same size.
  void set_keep_cells(bool keep) { keep_cells_ = keep; }
  /// Whether the drawings sized each round keep the cells they have, each
  /// round, instead of being sized (see LeastOnCells).
  void set_fixed_cells(bool fixed) { fixed_cells_ = fixed; }

  /// Fits the masks to one compacted text, made with `probe`, as the text
  /// cursor writes it.
  [[nodiscard]] bool Fit(const std::string& compacted,
                         const std::array<size_t, kPictures>& probe,
                         Trial* trial, std::string* err) const;

  /// Evaluates `total`, again with the probe the fit gives when its digits
  /// differ from the guess. True in `settled` when the probe the fit gives
  /// has the digits the text was fitted with: only then is the fit its own.
  [[nodiscard]] bool Try(size_t total, std::array<size_t, kPictures>* probe,
                         Trial* trial, bool* settled, std::string* err);

  /// Gives each drawing sized each round its own cells, when some drawing
  /// is sized each round and every such drawing's own cells print within
  /// the buffer: then a text may end on the last row of each, as with masks
  /// the forge wrote. False, the cells as they were, otherwise.
  bool TakeOwnCells();

 private:
  // Fits the three masks with `fitter`; the probe values follow from the
  // codes. `fitted`, when given, holds fits already made with `fitter` of
  // the masks they are `complete` for.
  bool FitAll(const StreamFitter& fitter, Trial* trial, std::string* err,
              std::array<portrait::Fit, kPictures>* fitted = nullptr) const;
  // The sizer of picture `k`, made once.
  const Sizer* MakeSizer(size_t k);
  // Scales the drawings sized each round so that the text of `fitter`'s
  // stream fills them; `fitted` gets the fits made of their cells.
  bool Size(const StreamFitter& fitter,
            std::array<portrait::Fit, kPictures>* fitted, std::string* err);

  const Base& base_;
  ProbeSite text_site_;
  std::array<PictureDrawing, kPictures>& pictures_;
  const PackedText packed_;
  StreamMaker maker_;
  bool measure_ = false;
  bool keep_cells_ = true;
  bool fixed_cells_ = false;
};

/// Where the pictures would start in a text of `total` code characters, as
/// a guess from `trial`'s codes: each picture's share of them kept (for a
/// trial not fitted, a third of the codes each, and no fewer than a picture
/// of a few rows takes). Only the digits of the guess count: the text is
/// fitted with them, and fitted again when the codes it gives have others.
std::array<size_t, kPictures> ProbeGuess(const Trial& trial, size_t preamble,
                                         size_t total);

/// Whether a text of `total` code characters holds `trial`'s codes with few
/// spare: as the fixed point leaves them, not as padding.
bool FewSpare(size_t total, const Trial& trial);

/// More codes make more text, which needs more codes. Grows the number of
/// code characters, `total`, from `first`, until the pictures fit in it with
/// at least the two spare codes left over; those spare codes, never read,
/// absorb the rest. `trial` gets the fit of the fixed point, `rounds` the
/// texts tried.
[[nodiscard]] bool FindFixedPoint(FixedPoint* point, size_t first, Trial* trial,
                                  size_t* total, size_t* rounds,
                                  std::string* err);

/// With the cells of the drawings sized each round kept as they are, the
/// least text whose codes it holds with at least the two spare ones and
/// which ends on the last row of every one of them: for drawings that are
/// pictures already, as masks the forge wrote are. Texts fall in three
/// spans as they grow: short of a last row (or of room for their codes),
/// ending on every last row, and past one.
class LeastOnCells {
 public:
  /// Searches on `point`, whose drawings are `pictures`, keeping their cells
  /// while it lives.
  LeastOnCells(FixedPoint* point,
               const std::array<PictureDrawing, kPictures>& pictures);
  ~LeastOnCells();
  LeastOnCells(const LeastOnCells&) = delete;
  LeastOnCells& operator=(const LeastOnCells&) = delete;

  /// Searched from the fewest code characters up: false when the one text
  /// cannot end on all their last rows, or only with many spare codes.
  /// `rounds` gets the texts tried.
  bool FromBelow(Trial* trial, size_t* total, size_t* rounds);

 private:
  enum class Kind { kShort, kWhole, kPast };
  // How much less than the cells it lacks a short text grows by: 1 in
  // kLackShare.
  static constexpr size_t kLackShare = 16;

  // What the text of `at` code characters does in the kept cells; `tried_`
  // gets its fit, `lacks_` and `wanted_` what a short one lacks.
  Kind Classify(size_t at);
  // The least whole text above `short_of` (0: none) and up to `at`, which
  // is whole or past, by halving.
  bool Least(size_t short_of, size_t at, Kind kind, Trial* trial,
             size_t* total);

  FixedPoint& point_;
  const std::array<PictureDrawing, kPictures>& pictures_;
  Trial tried_;
  size_t lacks_ = 0, wanted_ = 0;
  size_t rounds_ = 0;
};

}  // namespace portrait

#endif  // PORTRAIT_MAKE_FIXED_POINT_H_
