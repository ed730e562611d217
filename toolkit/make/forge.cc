#include "make/forge.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/rules.h"
#include "make/fitter.h"
#include "make/padding.h"
#include "make/search.h"
#include "make/sizing.h"
#include "make/target_relations.h"
#include "make/target_report.h"
#include "model/codes.h"
#include "model/compaction.h"
#include "model/layout_loop.h"
#include "model/location.h"
#include "model/probe.h"
#include "model/stream.h"

namespace portrait {

namespace {

constexpr size_t kMaxRounds = 4096;
constexpr size_t kJitter = 8;
// Spare codes past which the fixed point tries the shorter text its codes
// want: a few, or a share of the codes (1 in kSpareShare).
constexpr size_t kMostSpare = 2 * kJitter;
constexpr size_t kSpareShare = 32;
// The power the codes are taken to grow by with the text's length after the
// first round, before two rounds tell it.
constexpr double kFirstCodeGrowth = 0.65;
// The codes a picture is first guessed to take, before it is fitted.
constexpr size_t kFewestCodesGuessed = 100;
// The most the codes are taken to grow with each character of text when
// the fixed point is sought: they grow by less than one, or there is none.
constexpr double kMostCodeGrowth = 0.8;
// Times the pictures with targets are searched at most, each time on the
// text the fixed point found with the cells of the time before.
constexpr size_t kSearchRounds = 3;
constexpr size_t kCodesPerLine = 100;
const char* const kGap = "   ";

// The caption's words as the literal holds them, three spaces apart.
std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    out += (out.empty() ? "" : kGap) + w;
  return out;
}

// The caption's words with nothing between them, as they compact.
std::string Packed(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    out += w;
  return out;
}

// Appends `text` to `out` as literal content: double quotes escaped.
void AppendEscaped(std::string_view text, std::string* out) {
  for (char c : text) {
    if (c == '"')
      *out += '\\';
    *out += c;
  }
}

// The compacted text of a base source in the pieces that stay the same from
// one forge round to the next: all but the codes and the probe values.
struct PackedText {
  std::string preamble;             ///< the stored preamble, no spaces
  std::string caption;              ///< the caption and its quote, no spaces
  std::array<std::string, 4> main;  ///< main, no spaces, cut at the probe
};

// Packs the pieces of `base` around its codes and probe values.
PackedText Pack(const Source& base, const std::vector<std::string>& caption,
                const ProbeSite& site) {
  PackedText packed;
  packed.preamble = RemoveSpaces(StoredPreamble(base));
  packed.caption = Packed(caption) + "\"";
  size_t from = 0;
  for (size_t k = 0; k < 3; ++k) {
    packed.main[k] = RemoveSpaces(
        std::string_view(base.main_text).substr(from, site.offset[k] - from));
    from = site.offset[k] + site.length[k];
  }
  packed.main[3] = RemoveSpaces(std::string_view(base.main_text).substr(from));
  return packed;
}

// The compacted text with these codes and probe values, as Compact makes it
// of the stored text; codes are never spaces (every code is above 32).
std::string Assemble(const PackedText& packed, std::string_view codes,
                     const std::array<size_t, 3>& probe) {
  return fmt::format("{}{}{}{}{}{}{}{}{}{})", packed.preamble, codes,
                     packed.caption, packed.main[0], probe[0], packed.main[1],
                     probe[1], packed.main[2], probe[2], packed.main[3]);
}

// Whether the checker laid out exactly the forged text: read it, found the
// forged probe values in it, and ran every picture to its end. Its layouts
// are then what RunLayout gives for the forged text and probe.
bool LaidOutAsForged(const Checked& checked, const std::string& compacted,
                     const std::array<size_t, 3>& probe, bool read) {
  if (!read || checked.program.compacted != compacted ||
      checked.program.probe.value != probe)
    return false;
  for (PictureStatus status : checked.status)
    if (status == PictureStatus::kCutShort)
      return false;
  return true;
}

// Checks what the model says of a candidate: every picture within the
// output limit, and no trigraph. That each printed text reads back to the
// same program is checked on the rendered source, by the checker. The
// layouts are those of `laid_out` when it holds them, else run here into
// `layouts`.
bool Verify(const std::string& compacted, const std::array<Mask, 3>& masks,
            const std::array<size_t, 3>& probe, const Checked* laid_out,
            std::array<Layout, 3>* layouts, std::string* err) {
  for (size_t k = 0; k < kPictures; ++k) {
    if (!laid_out && !RunLayout(compacted, probe[k], &(*layouts)[k], err)) {
      *err = fmt::format("{}: picture {}: {}", masks[k].name, k + 1, *err);
      return false;
    }
    const Layout& layout = laid_out ? laid_out->layouts[k] : (*layouts)[k];
    if (layout.text.size() > kOutputLimit) {
      const size_t row = CountRows(layout.text.substr(0, kOutputLimit));
      *err = FormatAt(masks[k].name, row, 1,
                      fmt::format("picture {} would print more than {} "
                                  "characters (the limit falls in this row)",
                                  k + 1, kOutputLimit));
      return false;
    }
  }
  const size_t trigraph = FindTrigraph(compacted, 0);
  if (trigraph != std::string::npos) {
    *err = fmt::format(
        "two question marks meet at position {}, where a "
        "trigraph could form",
        trigraph);
    return false;
  }
  return true;
}

// One fitting of the three masks to a text whose codes take `total`
// characters and whose probe holds `probe`.
struct Trial {
  std::array<std::string, 3> codes;     ///< each picture's codes
  std::array<size_t, 3> probe{};        ///< where each picture would start
  std::array<size_t, 3> rows_unused{};  ///< mask rows the text did not reach
  /// Text left after the last row of a mask too small for it, 0 where the
  /// text fits.
  std::array<size_t, 3> chars_left{};
  /// Cells of each mask after the end of the text.
  std::array<size_t, 3> cells_left{};
  /// The figures of each picture, when the fixed point measures them.
  std::array<PictureFigures, 3> figures;
  /// Characters of text the codes were fitted to.
  size_t text = 0;
  // Code characters of the three pictures together.
  size_t total() const {
    return codes[0].size() + codes[1].size() + codes[2].size();
  }
};

// What the forge takes from the base source: the caption, and where the
// probe stands in main as written and as stringized.
struct BaseParts {
  std::vector<std::string> caption;  ///< the caption's words
  ProbeSite raw_site;                ///< the probe in main as written
  ProbeSite text_site;               ///< the probe in main stringized
};

// How one picture takes its drawing: scaled anew each round so that the
// text fills it, or at a size settled once (by the targets, or by the
// search), its cells kept from round to round.
struct PictureDrawing {
  /// The drawing, trimmed of its margins; once searched, at the size it was
  /// searched at.
  Drawing drawing;
  bool sized_each_round = true;
  /// Sized each round: the drawing made ready for sizing, once.
  std::shared_ptr<const Sizer> sizer;
  Mask mask;  ///< the cells the last round fitted
};

// Fits the pictures to the texts of one base source, round after round.
// The parts outside the literal are lexed and marked once, for every round.
class FixedPoint {
 public:
  FixedPoint(const Source& base, const BaseParts& read,
             std::array<PictureDrawing, 3>* pictures)
      : base_(base),
        read_(read),
        pictures_(*pictures),
        packed_(Pack(base, read.caption, read.text_site)) {}

  // Lexes and marks the parts outside the literal.
  bool Prepare(std::string* err) {
    return PrepareStream(base_, &read_.text_site, &maker_.parts, err);
  }

  // Characters of the literal before the first code.
  size_t preamble() const { return packed_.preamble.size(); }

  // The compacted text for these codes and probe values.
  std::string Text(const std::string& all_codes,
                   const std::array<size_t, 3>& probe) const {
    return Assemble(packed_, all_codes, probe);
  }

  // The stream of a text with `total` code characters, all stand-ins.
  bool StreamFor(size_t total, const std::array<size_t, 3>& probe,
                 Stream* stream, std::string* err) {
    const std::string compacted = Text(std::string(total, kStandInCode), probe);
    return MakeStream(compacted, total, probe, &maker_, stream, err);
  }

  // What the text fixes for targets, with `total` code characters.
  bool Facts(size_t total, const std::array<size_t, 3>& probe, TextFacts* facts,
             std::string* err) {
    Stream stream;
    if (!StreamFor(total, probe, &stream, err))
      return false;
    facts->preamble = preamble();
    facts->text_slots = stream.chars.size();
    facts->include_length = stream.include_length;
    facts->define_word = stream.define_word;
    facts->define_rest = stream.define_rest;
    return true;
  }

  // Fits the pictures to a text with `total` code characters, all
  // stand-ins, the drawings sized each round scaled to it first.
  bool Evaluate(size_t total, const std::array<size_t, 3>& probe, Trial* trial,
                std::string* err) {
    Stream stream;
    if (!StreamFor(total, probe, &stream, err))
      return false;
    const StreamFitter fitter(stream);
    std::array<portrait::Fit, 3> fitted;
    if (!Size(fitter, &fitted, err) || !FitAll(fitter, trial, err, &fitted))
      return false;
    trial->text = stream.chars.size();
    if (measure_)
      for (size_t k = 0; k < kPictures; ++k)
        trial->figures[k] = FiguresOf(stream, trial->codes[k], trial->probe[k]);
    return true;
  }

  // Whether each trial gets the figures of its pictures.
  void set_measure(bool measure) { measure_ = measure; }
  // Whether a drawing sized each round keeps the cells of the round before
  // while the text still ends on their last row; otherwise every text is
  // sized afresh, so that the same text always gives the same size.
  void set_keep_cells(bool keep) { keep_cells_ = keep; }

  // Fits the masks to one compacted text, made with `probe`, as the text
  // cursor writes it.
  bool Fit(const std::string& compacted, const std::array<size_t, 3>& probe,
           Trial* trial, std::string* err) const {
    Stream stream;
    return BuildStream(compacted, maker_.parts, probe, &stream, err) &&
           FitAll(StreamFitter(stream), trial, err);
  }

  // Evaluates `total`, again with the probe the fit gives when its digits
  // differ from the guess. True in `settled` when the probe the fit gives
  // has the digits the text was fitted with: only then is the fit its own.
  bool Try(size_t total, std::array<size_t, 3>* probe, Trial* trial,
           bool* settled, std::string* err) {
    for (int pass = 0; pass < 2; ++pass) {
      if (!Evaluate(total, *probe, trial, err))
        return false;
      const bool same_digits = DigitCounts(trial->probe) == DigitCounts(*probe);
      *probe = trial->probe;
      if (same_digits) {
        *settled = true;
        return true;
      }
    }
    *settled = false;
    return true;
  }

  // Whether the drawings sized each round keep the cells they have, each
  // round, instead of being sized (see LeastOnCells).
  void set_fixed_cells(bool fixed) { fixed_cells_ = fixed; }

  // Gives each drawing sized each round its own cells, when some drawing
  // is sized each round and every such drawing's own cells print within
  // the buffer: then a text may end on the last row of each, as with masks
  // the forge wrote. False, the cells as they were, otherwise.
  bool TakeOwnCells() {
    bool some = false;
    for (size_t k = 0; k < kPictures; ++k) {
      if (!pictures_[k].sized_each_round)
        continue;
      if (!MakeSizer(k)->PrintableOwnCells())
        return false;
      some = true;
    }
    if (!some)
      return false;
    for (size_t k = 0; k < kPictures; ++k)
      if (pictures_[k].sized_each_round)
        pictures_[k].mask = *pictures_[k].sizer->PrintableOwnCells();
    return true;
  }

 private:
  // Fits the three masks with `fitter`; the probe values follow from the
  // codes.
  // `fitted`, when given, holds fits already made with `fitter` of the
  // masks they are `complete` for.
  bool FitAll(const StreamFitter& fitter, Trial* trial, std::string* err,
              std::array<portrait::Fit, 3>* fitted = nullptr) const {
    // A mask too small for the text still gives the codes of all its rows:
    // the rounds go on, so that the text left over is told for the text at
    // its fixed point, not for the short one of an early round. The first
    // fault is the one told.
    bool faulted = false;
    for (size_t k = 0; k < 3; ++k) {
      const Mask& mask = pictures_[k].mask;
      portrait::Fit fit;
      std::string why;
      if (fitted && (*fitted)[k].complete)
        fit = std::move((*fitted)[k]);
      else if (!fitter.Fit(mask, &fit, &why) && !faulted) {
        *err = why;
        faulted = true;
      }
      if (!fit.complete && fit.chars_left == 0)
        return false;
      trial->codes[k] = std::move(fit.codes);
      trial->rows_unused[k] = mask.rows.size() - fit.rows_used;
      trial->chars_left[k] = fit.chars_left;
      trial->cells_left[k] = fit.cells_left;
    }
    const size_t first = preamble();
    trial->probe = {first, first + trial->codes[0].size(),
                    first + trial->codes[0].size() + trial->codes[1].size()};
    return true;
  }

  // The sizer of picture `k`, made once.
  const Sizer* MakeSizer(size_t k) {
    PictureDrawing& picture = pictures_[k];
    if (!picture.sizer)
      picture.sizer = std::make_shared<const Sizer>(
          picture.drawing, fmt::format("picture {}", k + 1));
    return picture.sizer.get();
  }

  // Scales the drawings sized each round so that the text of `fitter`'s
  // stream fills them; `fitted` gets the fits made of their cells.
  bool Size(const StreamFitter& fitter, std::array<portrait::Fit, 3>* fitted,
            std::string* err) {
    for (size_t k = 0; k < kPictures; ++k) {
      PictureDrawing& picture = pictures_[k];
      if (!picture.sized_each_round)
        continue;
      const Sizer* sizer = MakeSizer(k);
      if (fixed_cells_)
        continue;
      // The cells of the round before serve as long as this text still
      // ends on their last row.
      portrait::Fit& fit = (*fitted)[k];
      std::string why;
      if (keep_cells_ && !picture.mask.rows.empty() &&
          fitter.Fit(picture.mask, &fit, &why) &&
          fit.rows_used == picture.mask.rows.size())
        continue;
      fit = portrait::Fit();
      if (!sizer->Size(fitter, &picture.mask, err, nullptr, &fit))
        return false;
    }
    return true;
  }

  const Source& base_;
  const BaseParts& read_;
  std::array<PictureDrawing, 3>& pictures_;
  const PackedText packed_;
  StreamMaker maker_;
  bool measure_ = false;
  bool keep_cells_ = true;
  bool fixed_cells_ = false;
};

// Reads what the forge needs of `base`: the probe sites, and (unless the
// caller has `checked` it) that the caption and main can stand in the
// literal.
bool ReadBase(const Source& base, const std::vector<std::string>& caption,
              bool checked, BaseParts* read, std::string* err) {
  Diagnostic why;
  if (!checked && !CheckBase(base, caption, &why)) {
    *err = fmt::format("the source: {}", why.message);
    return false;
  }
  read->caption = caption;
  return FindProbe(base.main_raw, &read->raw_site, err) &&
         FindProbe(base.main_text, &read->text_site, err);
}

// Where the pictures would start in a text of `total` code characters
// before any is fitted: a third of the codes each, and no fewer than
// kFewestCodesGuessed (a picture of a few rows takes that many), so that
// the guess has the digits of most texts.
std::array<size_t, 3> FirstProbeGuess(size_t preamble, size_t total) {
  const size_t share =
      std::max((total - std::min(total, kMinSpareCodes)) / kPictures,
               kFewestCodesGuessed);
  return {preamble, preamble + share, preamble + 2 * share};
}

// Where the pictures would start in a text of `total` code characters, as
// a guess from `trial`'s codes: each picture's share of them kept (the
// first guess, for a trial not fitted). Only the digits of the guess count:
// the text is fitted with them, and fitted again when the codes it gives
// have others.
std::array<size_t, 3> ProbeGuess(const Trial& trial, size_t preamble,
                                 size_t total) {
  if (trial.total() == 0)
    return FirstProbeGuess(preamble, total);
  const double codes = static_cast<double>(std::max<size_t>(trial.total(), 1));
  const double scale =
      static_cast<double>(total - std::min(total, kMinSpareCodes)) / codes;
  std::array<size_t, 3> probe{};
  double at = static_cast<double>(preamble);
  for (size_t k = 0; k < kPictures; ++k) {
    probe[k] = static_cast<size_t>(at);
    at += static_cast<double>(trial.codes[k].size()) * scale;
  }
  return probe;
}

// Whether a text of `total` code characters holds `trial`'s codes with few
// spare: as the fixed point leaves them, not as padding.
bool FewSpare(size_t total, const Trial& trial) {
  return total - trial.total() <= std::max(kMostSpare, total / kSpareShare);
}

// More codes make more text, which needs more codes. Grows the number of
// code characters, `total`, from `first`, until the pictures fit in it with
// at least the two spare codes left over; those spare codes, never read,
// absorb the rest. `trial` gets the fit of the fixed point.
bool FindFixedPoint(FixedPoint* point, size_t first, Trial* trial,
                    size_t* total, size_t* rounds, std::string* err) {
  const size_t min_spare = kMinSpareCodes;
  *total = std::max(first, min_spare);
  std::array<size_t, 3> probe = FirstProbeGuess(point->preamble(), *total);
  size_t last_codes = 0;  // the round before
  double last_text = 0;
  // A text that held its codes with many spare, while the shorter one its
  // codes want is tried: once only, so `tightened` stays.
  size_t loose = 0;
  bool tightened = false;
  for (size_t round = 1;; ++round) {
    bool settled = false;
    if (!point->Try(*total, &probe, trial, &settled, err))
      return false;
    *rounds = round;
    const bool holds = settled && trial->total() + min_spare <= *total;
    if (holds && (round == 1 || tightened || FewSpare(*total, *trial)))
      return true;
    if (round == kMaxRounds) {
      *err = "the picture codes and the text they hold reach no fixed point";
      return false;
    }
    if (loose != 0) {
      // The shorter text does not hold its codes: back to the one that did,
      // and on from there as from any other text.
      *total = std::exchange(loose, 0);
      probe = ProbeGuess(*trial, point->preamble(), *total);
      continue;
    }
    if (holds && !tightened) {
      // A jump past the least text that holds its codes leaves many spare:
      // once, the text its codes want.
      loose = *total;
      tightened = true;
      *total = trial->total() + min_spare;
      probe = ProbeGuess(*trial, point->preamble(), *total);
      continue;
    }
    // Far from the fixed point, go where the codes' growth with the text
    // says it lies, a little short of it: the codes grow as a power of the
    // text's length, found from the two rounds before (after the first, the
    // power a picture's codes grow by when both its rows and its runs grow
    // with it). Near it, to the codes this text wants: moving a run end
    // makes the count jitter by a few codes, so a guess there is no better,
    // and a text a few codes longer than the least that holds them has them
    // as spare codes.
    const size_t wanted = trial->total() + min_spare;
    size_t next = wanted;
    if (wanted > *total + 4 * kJitter && trial->text > *total) {
      const double codes = static_cast<double>(trial->total());
      const double text = static_cast<double>(trial->text);
      const double other = text - static_cast<double>(*total);
      double power = kFirstCodeGrowth;
      if (round > 1 && last_text > 0 && last_codes > 0 && text > last_text)
        power = std::clamp(std::log(codes / static_cast<double>(last_codes)) /
                               std::log(text / last_text),
                           0.3, kMostCodeGrowth);
      double x = static_cast<double>(wanted);
      for (int step = 0; step < 32; ++step)
        x = codes * std::pow((other + x) / text, power) +
            static_cast<double>(min_spare);
      const size_t guess = static_cast<size_t>(x);
      next = std::max(wanted, guess - std::min(guess, kJitter));
    }
    last_text = static_cast<double>(trial->text);
    last_codes = trial->total();
    *total = std::max(*total + 1, next);
    probe = ProbeGuess(*trial, point->preamble(), *total);
  }
}

// With the cells of the drawings sized each round kept as they are, the
// least text whose codes it holds with at least the two spare ones and
// which ends on the last row of every one of them: for drawings that are
// pictures already, as masks the forge wrote are. Texts fall in three
// spans as they grow: short of a last row (or of room for their codes),
// ending on every last row, and past one.
class LeastOnCells {
 public:
  LeastOnCells(FixedPoint* point, const std::array<PictureDrawing, 3>& pictures)
      : point_(*point), pictures_(pictures) {
    point_.set_fixed_cells(true);
  }
  ~LeastOnCells() { point_.set_fixed_cells(false); }

  // Searched from the fewest code characters up: false when the one text
  // cannot end on all their last rows, or only with many spare codes.
  // `rounds` gets the texts tried.
  bool FromBelow(Trial* trial, size_t* total, size_t* rounds) {
    size_t short_of = 0, at = kMinSpareCodes;  // short_of: 0 for none yet
    Kind kind = Classify(at);
    while (kind == Kind::kShort) {
      short_of = at;
      // The text grows by about what the picture furthest from its last row
      // lacks: a little less, as the text leaves some cells blank.
      at = std::max({at + 1, at + lacks_ - lacks_ / kLackShare, wanted_});
      kind = Classify(at);
    }
    const bool found = Least(short_of, at, kind, trial, total);
    *rounds = rounds_;
    return found;
  }

 private:
  enum class Kind { kShort, kWhole, kPast };
  // How much less than the cells it lacks a short text grows by: 1 in
  // kLackShare.
  static constexpr size_t kLackShare = 16;

  // What the text of `at` code characters does in the kept cells; `tried_`
  // gets its fit, `lacks_` and `wanted_` what a short one lacks.
  Kind Classify(size_t at) {
    std::array<size_t, 3> probe = ProbeGuess(tried_, point_.preamble(), at);
    bool settled = false;
    std::string why;
    ++rounds_;
    if (!point_.Try(at, &probe, &tried_, &settled, &why))
      return Kind::kPast;
    lacks_ = 0;
    for (size_t k = 0; k < kPictures; ++k) {
      if (!pictures_[k].sized_each_round)
        continue;
      if (tried_.chars_left[k] > 0)
        return Kind::kPast;
      if (tried_.rows_unused[k] > 0) {
        const size_t left = tried_.cells_left[k];
        lacks_ = std::max(
            lacks_,
            left - std::min(left, RowCells(pictures_[k].mask.rows.back())) + 1);
      }
    }
    wanted_ = tried_.total() + kMinSpareCodes;
    return lacks_ == 0 && settled && wanted_ <= at ? Kind::kWhole
                                                   : Kind::kShort;
  }

  // The least whole text above `short_of` (0: none) and up to `at`, which
  // is whole or past, by halving.
  bool Least(size_t short_of, size_t at, Kind kind, Trial* trial,
             size_t* total) {
    size_t whole = kind == Kind::kWhole ? at : 0, beyond = at;
    Trial best = kind == Kind::kWhole ? tried_ : Trial();
    while (beyond - short_of > 1) {
      const size_t mid = short_of + (beyond - short_of) / 2;
      const Kind got = Classify(mid);
      if (got == Kind::kShort) {
        short_of = mid;
        continue;
      }
      beyond = mid;
      if (got == Kind::kWhole) {
        whole = mid;
        best = tried_;
      }
    }
    if (whole == 0 || whole != beyond || !FewSpare(whole, best))
      return false;
    *trial = std::move(best);
    *total = whole;
    return true;
  }

  FixedPoint& point_;
  const std::array<PictureDrawing, 3>& pictures_;
  Trial tried_;
  size_t lacks_ = 0, wanted_ = 0;
  size_t rounds_ = 0;
};

// The source text of the fixed point: the real codes in place of the
// stand-ins, which must fit the same way. `compacted` gets its compacted
// text; ReadBack checks it on the model and lays it out.
bool WriteForged(const Source& base, const BaseParts& read,
                 const FixedPoint& point, const Trial& trial, Forged* forged,
                 std::string* compacted, std::string* err) {
  forged->codes = trial.codes;
  forged->probe = trial.probe;
  forged->rows_unused = trial.rows_unused;
  forged->cells_left = trial.cells_left;
  const std::string all_codes = trial.codes[0] + trial.codes[1] +
                                trial.codes[2] +
                                Padding(forged->spare, trial.codes);
  *compacted = point.Text(all_codes, trial.probe);
  Trial check;
  if (!point.Fit(*compacted, trial.probe, &check, err) ||
      check.codes != trial.codes) {
    *err = "internal error: the forged codes do not hold their own text";
    return false;
  }
  const std::string main_raw =
      WithProbeValues(base.main_raw, read.raw_site, forged->probe);
  forged->source = RenderSource(base, all_codes, read.caption, main_raw);
  return true;
}

// Fails, naming the first mask too small for the text at the fixed point,
// and the text left after its last row.
bool TooSmall(const std::array<Mask, 3>& masks, const Trial& trial,
              std::string* err) {
  for (size_t k = 0; k < kPictures; ++k) {
    if (trial.chars_left[k] == 0)
      continue;
    *err = FormatAt(masks[k].name, masks[k].rows.size(), 1,
                    fmt::format("the mask is too small: {} characters of text "
                                "are left after its last row",
                                trial.chars_left[k]));
    return false;
  }
  return true;
}

std::string MissedTargets(const Targets& targets, const Checked& checked);

// The checker reads the forged source as any other source: it must hold
// the forged text, every rule must hold in it, and it must meet the
// `targets`, if any. The model's verdict on the forged text and its
// layouts come first, from the checker's own run when it laid out that
// text; `forged` then gets the layouts.
bool ReadBack(Forged* forged, const std::string& compacted,
              const std::array<Mask, 3>& masks, const Targets* targets,
              std::string* err) {
  Checked checked;
  Diagnostic why;
  const bool read = CheckSource(forged->source, &checked, &why);
  const bool laid_out =
      LaidOutAsForged(checked, compacted, forged->probe, read);
  if (!Verify(compacted, masks, forged->probe, laid_out ? &checked : nullptr,
              &forged->layouts, err))
    return false;
  if (read && checked.program.compacted != compacted) {
    *err = "internal error: the rendered source does not hold the forged text";
    return false;
  }
  if (!read) {
    *err = fmt::format("internal error: the forged source does not read: {}",
                       Format("forged", forged->source, why));
    return false;
  }
  if (laid_out)
    forged->layouts = std::move(checked.layouts);
  if (!checked.faults.empty()) {
    *err = DescribeForgedFault(*forged, checked, masks, checked.faults.front());
    return false;
  }
  if (!targets)
    return true;
  // The figures are measured on the layouts, given back for that.
  if (laid_out)
    checked.layouts = forged->layouts;
  const std::string missed = MissedTargets(*targets, checked);
  if (missed.empty())
    return true;
  *err = missed;
  return false;
}

// Where the `index`th character of the caption's words stands in the text
// `base` was read from: the caption ends the literal, before its quote.
size_t CaptionAt(const Source& base, const std::vector<std::string>& caption,
                 size_t index) {
  size_t after = Packed(caption).size() - index - 1;  // characters after it
  size_t k = base.literal.size() - 1;                 // the quote
  while (k-- > 0) {
    if (base.literal[k] == ' ')
      continue;
    if (after-- == 0)
      return base.literal_at[k];
  }
  return base.open_quote;
}

// `drawing` with blank columns added on the right up to `columns`.
Drawing Widened(const Drawing& drawing, size_t columns) {
  Drawing wide = drawing;
  wide.columns = columns;
  wide.coverage.assign(drawing.rows * columns, 0);
  for (size_t r = 0; r < drawing.rows; ++r)
    for (size_t c = 0; c < drawing.columns; ++c)
      wide.coverage[r * columns + c] = drawing.At(r, c);
  return wide;
}

// The drawing each picture starts from: sized to the text each round, or,
// with targets that give its rows, scaled once to that size (and to the
// widest row they give, else to the drawing's proportions).
void StartDrawings(const std::array<Drawing, 3>& drawings,
                   const Targets* targets,
                   std::array<PictureDrawing, 3>* pictures) {
  for (size_t k = 0; k < kPictures; ++k) {
    PictureDrawing& picture = (*pictures)[k];
    const Drawing& given = drawings[k];
    const PictureTargets* aim = targets ? &targets->pictures[k] : nullptr;
    const std::optional<size_t> rows =
        aim ? (*aim)[Figure::kRows] : std::nullopt;
    const std::optional<size_t> widest =
        aim ? (*aim)[Figure::kWidestRow] : std::nullopt;
    // The drawing without its margins, made only when it is needed.
    std::optional<Drawing> trimmed;
    auto drawing_trimmed = [&]() -> const Drawing& {
      if (!trimmed) {
        trimmed = Trimmed(given);
        trimmed->name = given.name;
      }
      return *trimmed;
    };
    picture.sized_each_round = !rows;
    if (!rows) {
      drawing_trimmed();
      picture.drawing = std::move(*trimmed);
      continue;
    }
    const size_t columns =
        widest ? *widest : ColumnsFor(drawing_trimmed(), *rows);
    // A drawing of that size already is taken cell for cell, margins and
    // all: a mask the forge wrote comes back as it was.
    const bool at_size = given.rows == *rows && given.columns <= columns;
    picture.drawing = at_size ? Widened(Settled(given), columns)
                              : Scaled(drawing_trimmed(), *rows, columns);
    picture.mask = StartingMask(picture.drawing, *aim, false);
  }
}

// The code characters and probe values that the targets settle, when they
// give the codes each picture reads (or where each starts).
bool PlannedText(const Targets& targets, size_t preamble, size_t* total,
                 std::array<size_t, 3>* probe) {
  std::array<size_t, 3> counts{};
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& aim = targets.pictures[k];
    const std::optional<size_t>& read = aim[Figure::kCodesRead];
    const std::optional<size_t>& next =
        k + 1 < kPictures ? targets.pictures[k + 1][Figure::kFirstCode]
                          : std::optional<size_t>();
    const std::optional<size_t>& first = aim[Figure::kFirstCode];
    if (read)
      counts[k] = *read;
    else if (next && first && *next > *first)
      counts[k] = *next - *first;
    else
      return false;
  }
  (*probe)[0] = preamble;
  (*probe)[1] = preamble + counts[0];
  (*probe)[2] = preamble + counts[0] + counts[1];
  const size_t codes = counts[0] + counts[1] + counts[2];
  size_t spare = kMinSpareCodes;
  if (targets.caption_begin && *targets.caption_begin >= preamble + codes)
    spare = std::max(spare, *targets.caption_begin - preamble - codes);
  *total = codes + spare;
  return true;
}

// The targets a picture's search missed, named, with the closest figures
// it came to.
std::string SearchMissed(size_t k, const Searched& searched,
                         const PictureTargets& aim, const Mask& mask) {
  std::string what;
  for (const FigureName& name : FigureNames()) {
    const std::optional<size_t>& want = aim[name.figure];
    const size_t got = searched.figures[name.figure];
    if (want && *want != got)
      what += fmt::format("{}{} {} (the closest it came: {})",
                          what.empty() ? "" : ", ", name.key, *want, got);
  }
  if (aim.first_codes && *aim.first_codes != searched.figures.first_codes)
    what += fmt::format("{}first_codes {}", what.empty() ? "" : ", ",
                        *aim.first_codes);
  if (aim.regular && *aim.regular != searched.figures.regular)
    what += fmt::format("{}{}the regular form", what.empty() ? "" : ", ",
                        *aim.regular ? "" : "a picture out of ");
  if (what.empty())
    what = "the picture's end on its last row";
  return fmt::format("{}: {}: the search could not meet {}", mask.name,
                     PictureName(k), what);
}

// Searches the pictures that have targets, on the text of `total` code
// characters and probe `probe`, from the cells each has now; their cells
// are kept from then on.
bool SearchPictures(FixedPoint* point, const Targets& targets,
                    const ForgeAims& aims, size_t total,
                    const std::array<size_t, 3>& probe,
                    std::array<PictureDrawing, 3>* pictures, Forged* forged,
                    std::string* err) {
  Stream stream;
  if (!point->StreamFor(total, probe, &stream, err))
    return false;
  const StreamFitter fitter(stream);
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& aim = targets.pictures[k];
    if (!aim.Any())
      continue;
    PictureDrawing& picture = (*pictures)[k];
    // At the size the targets set, the drawing is there already; one sized
    // to the text is sized to this text, and searched at that size from
    // then on.
    if (picture.sized_each_round) {
      Drawing sized;
      if (!SizeToFill(fitter, picture.drawing, &picture.mask, err, &sized))
        return false;
      picture.drawing = std::move(sized);
      picture.sized_each_round = false;
    }
    Searched searched;
    if (!SearchPicture(stream, probe[k], picture.drawing, aim, aims.limits,
                       nullptr, &searched, err))
      return false;
    if (searched.distance > 0) {
      *err = SearchMissed(k, searched, aim, picture.mask);
      return false;
    }
    picture.mask = searched.mask;
    forged->searched[k] = true;
    forged->departures[k] = searched.departure;
  }
  return true;
}

// The targets the forged source misses, as one message; empty when it
// meets them all.
std::string MissedTargets(const Targets& targets, const Checked& checked) {
  std::string what;
  for (const Miss& miss : Missed(targets, Measure(checked)))
    what += fmt::format("\n{}: {}: wanted {}, the closest reached {}",
                        targets.name, miss.target, miss.wanted, miss.got);
  return what.empty() ? what : "the forged source misses targets:" + what;
}

// The size asked of the pictures: the tallest's rows or the widest's
// width, and what the pictures of a trial have of it.
struct SizeAim {
  const char* option;  // how the user asks for it
  Figure figure;       // the figure it reads
  size_t wanted = 0;
  // The largest of the three pictures' figures.
  size_t Of(const Trial& trial) const {
    size_t most = 0;
    for (const PictureFigures& f : trial.figures)
      most = std::max(most, f[figure]);
    return most;
  }
  // Which picture has it.
  size_t Which(const Trial& trial) const {
    size_t k = 0;
    for (size_t j = 1; j < kPictures; ++j)
      if (trial.figures[j][figure] > trial.figures[k][figure])
        k = j;
    return k;
  }
  // What it counts.
  const char* Unit() const {
    return figure == Figure::kRows ? "rows" : "columns";
  }
};

// The pictures at `total` code characters, sized afresh and measured:
// false when they cannot be, sized past the buffer or printing past it.
bool SizeAt(FixedPoint* point, size_t total, std::array<size_t, 3>* probe,
            Trial* trial, std::string* why) {
  bool settled = false;
  if (!point->Try(total, probe, trial, &settled, why))
    return false;
  for (const PictureFigures& f : trial->figures)
    if (f[Figure::kPrinted] > kOutputLimit) {
      *why = fmt::format("a picture would print more than {} characters",
                         kOutputLimit);
      return false;
    }
  return true;
}

// Pads the text from the fixed point `total` (whose pictures are `trial`)
// until the pictures have the size `aim` asks: the fewest code characters
// at which they reach it. Fails, saying the nearest size that can be
// reached, when the text is too long for a smaller one, the buffer too
// small for a larger one, or no length of the text gives that size.
bool PadToSize(FixedPoint* point, const SizeAim& aim, size_t* total,
               std::array<size_t, 3>* probe, Trial* trial, std::string* err) {
  point->set_measure(true);
  point->set_keep_cells(false);
  if (!SizeAt(point, *total, probe, trial, err))
    return false;
  const size_t natural = aim.Of(*trial);
  if (aim.wanted < natural) {
    *err = fmt::format(
        "{} {}: the text needs {} {} in {}, the fewest it can take; the "
        "nearest size that can be reached is {} {}",
        aim.option, aim.wanted, natural, aim.Unit(),
        PictureName(aim.Which(*trial)), aim.option, natural);
    return false;
  }
  if (aim.wanted == natural)
    return true;
  // Sizes at code characters from the fixed point up; a length that cannot
  // be sized or printed lies past the buffer.
  std::string why;
  auto size_at = [&](size_t at, Trial* t) {
    std::array<size_t, 3> p = *probe;
    return SizeAt(point, at, &p, t, &why);
  };
  // Up by steps that double until the pictures reach the size or pass the
  // buffer; then halve the step between the last length short of it and
  // there.
  size_t short_of = *total, end = 0;
  Trial at;
  for (size_t step = std::max<size_t>(64, *total / 8);; step *= 2) {
    end = short_of + step;
    if (!size_at(end, &at) || aim.Of(at) >= aim.wanted)
      break;
    short_of = end;
  }
  while (end - short_of > 1) {
    const size_t mid = short_of + (end - short_of) / 2;
    if (size_at(mid, &at) && aim.Of(at) < aim.wanted)
      short_of = mid;
    else
      end = mid;
  }
  Trial below;
  const size_t largest = size_at(short_of, &below) ? aim.Of(below) : natural;
  if (!size_at(end, &at)) {
    *err = fmt::format(
        "{} {}: the pictures would print more than {} characters, the most "
        "the program's buffer holds; the nearest size that can be reached "
        "is {} {}",
        aim.option, aim.wanted, kOutputLimit, aim.option, largest);
    return false;
  }
  if (aim.Of(at) != aim.wanted) {
    *err = fmt::format(
        "{} {}: no length of the text gives that size: one code character "
        "more takes the pictures from {} to {} {}; the nearest sizes that "
        "can be reached are {} {} and {} {}",
        aim.option, aim.wanted, largest, aim.Of(at), aim.Unit(), aim.option,
        largest, aim.option, aim.Of(at));
    return false;
  }
  *total = end;
  std::array<size_t, 3> p = *probe;
  if (!SizeAt(point, end, &p, trial, err))
    return false;
  *probe = p;
  return true;
}

// Pads the text from the fixed point `total` (whose pictures, measured, are
// `trial`) to about the most code characters at which the pictures, sized
// afresh, still print within the buffer: within a 64th of the text. The
// fixed point found again from there may need a little more text; should
// it then print past the buffer, the padding backs off by halves of what it
// added.
bool PadToBuffer(FixedPoint* point, size_t* total, std::array<size_t, 3>* probe,
                 Trial* trial, size_t* rounds, std::string* err) {
  point->set_measure(true);
  point->set_keep_cells(false);
  std::string why;
  auto fits = [&](size_t at) {
    std::array<size_t, 3> p = *probe;
    Trial t;
    return SizeAt(point, at, &p, &t, &why);
  };
  // The pictures print about in proportion to the text: the first guess
  // is the length at which the largest would print the buffer's worth,
  // a little short of it; from there by steps that double, then halved
  // to within a 64th of the text, a few codes of the padding.
  Trial measured;
  {
    std::array<size_t, 3> p = *probe;
    if (!SizeAt(point, *total, &p, &measured, err))
      return false;
  }
  size_t largest = 0;
  for (const PictureFigures& f : measured.figures)
    largest = std::max(largest, f[Figure::kPrinted]);
  size_t fitting = *total, end = 0;
  const double text = static_cast<double>(std::max<size_t>(measured.text, 1));
  const double grow = 0.97 * static_cast<double>(kOutputLimit) /
                      static_cast<double>(std::max<size_t>(largest, 1));
  const size_t guess =
      *total + static_cast<size_t>(std::max(0.0, text * (grow - 1)));
  if (guess > fitting && fits(guess))
    fitting = guess;
  else if (guess > fitting)
    end = guess;
  const size_t first_step = std::max<size_t>(16, fitting / 64);
  for (size_t step = first_step; end == 0; step *= 2) {
    if (fits(fitting + step))
      fitting += step;
    else
      end = fitting + step;
  }
  const size_t close = std::max<size_t>(1, measured.text / 64);
  while (end - fitting > close) {
    const size_t mid = fitting + (end - fitting) / 2;
    (fits(mid) ? fitting : end) = mid;
  }
  const size_t natural = *total;
  const Trial natural_trial = *trial;
  const std::array<size_t, 3> natural_probe = *probe;
  for (size_t padded = fitting;; padded = natural + (padded - natural) / 2) {
    Trial t;
    size_t at = padded;
    std::array<size_t, 3> p = *probe;
    // The fixed point from there, held to the buffer where it settles.
    if (padded == natural ||
        (FindFixedPoint(point, padded, &t, &at, rounds, &why) &&
         SizeAt(point, at, &p, &t, &why))) {
      if (padded == natural) {
        *trial = natural_trial;
        *probe = natural_probe;
        return FindFixedPoint(point, natural, trial, total, rounds, err);
      }
      *total = at;
      *trial = t;
      *probe = t.probe;
      return true;
    }
  }
}

// Whether the targets fix the length of the text: its size, its parts,
// where a picture starts, the codes it reads or the slots it offers.
bool FixesTheLength(const Targets& targets) {
  if (targets.stored || targets.compacted || targets.codes_begin ||
      targets.caption_begin || targets.quote || targets.close)
    return true;
  for (const PictureTargets& aim : targets.pictures)
    if (aim[Figure::kFirstCode] || aim[Figure::kCodesRead] ||
        aim[Figure::kSlotsOffered])
      return true;
  return false;
}

// Pads the text from the fixed point `total` until it reaches the last row
// of a picture whose size the targets set: the fewest code characters at
// which one of them is filled, so that none is holed where the one text
// can fill it. The others keep what cells the text leaves them.
bool PadToTargets(FixedPoint* point,
                  const std::array<PictureDrawing, 3>& pictures, size_t* total,
                  std::array<size_t, 3>* probe, std::string* err) {
  point->set_keep_cells(false);
  // Whether the text at `at` code characters reaches the last row of a
  // picture of a set size, or runs past one.
  std::string why;
  auto reaches = [&](size_t at) {
    std::array<size_t, 3> p = *probe;
    Trial t;
    bool settled = false;
    if (!point->Try(at, &p, &t, &settled, &why))
      return true;
    for (size_t k = 0; k < kPictures; ++k)
      if (!pictures[k].sized_each_round &&
          (t.rows_unused[k] == 0 || t.chars_left[k] > 0))
        return true;
    return false;
  };
  if (reaches(*total))
    return true;
  size_t short_of = *total, end = 0;
  for (size_t step = std::max<size_t>(64, *total / 8);; step *= 2) {
    end = short_of + step;
    if (reaches(end) || end > kPictures * kOutputLimit)
      break;
    short_of = end;
  }
  while (end - short_of > 1) {
    const size_t mid = short_of + (end - short_of) / 2;
    (reaches(mid) ? end : short_of) = mid;
  }
  // At `end` a picture is filled, or the text runs just past one: then
  // the length before it holds them all.
  std::array<size_t, 3> p = *probe;
  Trial t;
  bool settled = false;
  bool past = !point->Try(end, &p, &t, &settled, &why);
  for (size_t k = 0; k < kPictures && !past; ++k)
    past = !pictures[k].sized_each_round && t.chars_left[k] > 0;
  *total = past ? short_of : end;
  p = *probe;
  if (!point->Try(*total, &p, &t, &settled, err))
    return false;
  *probe = p;
  return true;
}

}  // namespace

std::string RenderSource(const Source& base, const std::string& codes,
                         const std::vector<std::string>& caption,
                         const std::string& main_raw) {
  const std::string_view splice = "\\\n";
  const std::string caption_line = kGap + Join(caption) + "\"";
  std::string out;
  out += base.include_line + "\n" + base.define_line + "\n" + base.declaration +
         "\"";
  for (const std::string& line :
       {base.include_line + kGap, base.define_line + kGap,
        base.declaration + "\"" + kGap}) {
    AppendEscaped(line, &out);
    out += splice;
  }
  for (size_t at = 0; at < codes.size(); at += kCodesPerLine) {
    out += std::string_view(codes).substr(at, kCodesPerLine);
    out += splice;
  }
  AppendEscaped(caption_line, &out);
  out += "\" q(,";
  out += main_raw;
  out += ")\n";
  return out;
}

std::string DescribeForgedFault(const Forged& forged, const Checked& checked,
                                const std::array<Mask, 3>& masks,
                                const Fault& fault) {
  const std::string what = fmt::format(
      "internal error: the forged source breaks {}: {}; this is a "
      "fault of portrait_forge, not of the mask",
      RuleName(fault.rule), fault.what);
  const std::vector<size_t>& at = checked.program.compacted_at;
  const size_t pos = static_cast<size_t>(
      std::lower_bound(at.begin(), at.end(), fault.offset) - at.begin());
  for (size_t k = 0; k < kPictures; ++k) {
    const size_t first = forged.probe[k];
    const std::vector<Step>& steps = forged.layouts[k].steps;
    if (pos < first || pos - first >= steps.size())
      continue;
    // The mask row and column where the picture prints what that code wrote.
    const std::string& text = forged.layouts[k].text;
    const size_t out = steps[pos - first].out_begin;
    const LineMap lines(text);
    return FormatAt(masks[k].name, lines.Row(out), lines.Column(out), what);
  }
  return Format("the forged source", forged.source,
                Diagnostic{fault.offset, what});
}

bool ReadCaption(std::string_view text, const Source& base,
                 std::vector<std::string>* caption, std::string* err) {
  std::string codes;
  const bool split = SplitLiteral(base, &codes, caption, err);
  // In a source the forge wrote, the codes are one word, from the first
  // picture's first code past the last one's; a printed text spreads them
  // over rows, and its caption is what follows the codes its pictures read.
  ProbeSite probe;
  std::string no_probe;
  if (split && FindProbe(base.main_text, &probe, &no_probe) &&
      codes.size() > probe.value[2] - std::min(probe.value[2], probe.value[0]))
    return true;
  Analysis analysis;
  Diagnostic why;
  if (!Analyse(text, &analysis, &why))
    return split;
  std::vector<std::string> words = CaptionWords(analysis);
  if (!words.empty())
    *caption = std::move(words);
  if (caption->empty()) {
    *err = "the literal holds no caption after the picture codes";
    return false;
  }
  return true;
}

bool CheckBase(const Source& base, const std::vector<std::string>& caption,
               Diagnostic* err) {
  const std::string joined = Packed(caption);
  size_t bad = FindUnquotable(joined, true);
  if (bad != std::string::npos) {
    *err = Diagnostic{CaptionAt(base, caption, bad),
                      fmt::format("{} in the caption: it cannot stand in the "
                                  "literal",
                                  Shown(joined[bad]))};
    return false;
  }
  bad = FindUnquotable(base.main_text, false);
  if (bad != std::string::npos) {
    *err = Diagnostic{base.main_at[bad],
                      fmt::format("{} in the text of main: it cannot stand in "
                                  "the literal and the macro call",
                                  Shown(base.main_text[bad]))};
    return false;
  }
  return MainIsTheLayoutLoop(base, err);
}

std::array<Drawing, 3> DrawingsOf(const std::array<Mask, 3>& masks) {
  return {DrawingOf(masks[0]), DrawingOf(masks[1]), DrawingOf(masks[2])};
}

bool ForgeSource(const Source& base, const std::vector<std::string>& caption,
                 const std::array<Drawing, 3>& drawings, const ForgeAims& aims,
                 Forged* forged, std::string* err) {
  BaseParts read;
  if (!ReadBase(base, caption, aims.base_checked, &read, err))
    return false;
  // Targets past what the program can print are refused before the
  // pictures and the text they ask for are built.
  if (aims.targets && !CheckTargetSizes(*aims.targets, err)) {
    *err = fmt::format("{}: the targets cannot all be met:\n{}",
                       aims.targets->name, *err);
    return false;
  }
  std::array<PictureDrawing, 3> pictures;
  StartDrawings(drawings, aims.targets, &pictures);
  FixedPoint point(base, read, &pictures);
  if (!point.Prepare(err))
    return false;
  Trial trial;
  size_t total = 0;
  std::array<size_t, 3> probe{};
  const Targets* targets = aims.targets;
  const bool planned =
      targets && PlannedText(*targets, point.preamble(), &total, &probe);
  // With the text settled by the targets, the pictures are searched on it
  // at once; otherwise on the text the fitted drawings give, and the fixed
  // point is found again from there with the cells found.
  // Drawings that are pictures already (masks the forge wrote) keep their
  // cells; sized ones take the least text their cells hold, which is what
  // those cells give when they come back as masks.
  const bool own =
      !planned && point.TakeOwnCells() &&
      LeastOnCells(&point, pictures).FromBelow(&trial, &total, &forged->rounds);
  if (!planned && !own) {
    if (!FindFixedPoint(&point, std::max(kMinSpareCodes, aims.start_codes),
                        &trial, &total, &forged->rounds, err))
      return false;
  }
  if (!planned)
    probe = trial.probe;
  if (!planned && (aims.rows || aims.width)) {
    const SizeAim aim =
        aims.rows ? SizeAim{"--rows", Figure::kRows, aims.rows}
                  : SizeAim{"--width", Figure::kWidestRow, aims.width};
    if (!PadToSize(&point, aim, &total, &probe, &trial, err) ||
        !FindFixedPoint(&point, total, &trial, &total, &forged->rounds, err))
      return false;
    probe = trial.probe;
  }
  if (!planned && !targets && !aims.rows && !aims.width && aims.fill_buffer) {
    if (!PadToBuffer(&point, &total, &probe, &trial, &forged->rounds, err))
      return false;
    probe = trial.probe;
  }
  if (targets && !planned && !aims.rows && !aims.width &&
      !FixesTheLength(*targets) &&
      !PadToTargets(&point, pictures, &total, &probe, err))
    return false;
  if (targets) {
    TextFacts facts;
    if (!point.Facts(total, probe, &facts, err))
      return false;
    if (!CheckTargets(*targets, facts, err)) {
      *err = fmt::format("{}: the targets cannot all be met:\n{}",
                         targets->name, *err);
      return false;
    }
    // The searched pictures keep their cells. Should the fixed point found
    // with them move the text they were searched on, they are searched
    // again on the text it moved to.
    for (size_t round = 1;; ++round) {
      const size_t searched_on = total;
      if (!SearchPictures(&point, *targets, aims, total, probe, &pictures,
                          forged, err) ||
          !FindFixedPoint(&point, total, &trial, &total, &forged->rounds, err))
        return false;
      if ((total == searched_on && trial.probe == probe) ||
          round == kSearchRounds)
        break;
      probe = trial.probe;
    }
  }
  std::array<Mask, 3> masks;
  for (size_t k = 0; k < kPictures; ++k)
    masks[k] = pictures[k].mask;
  if (!TooSmall(masks, trial, err))
    return false;
  forged->spare = total - trial.total();
  forged->masks = masks;
  for (size_t k = 0; k < kPictures; ++k)
    forged->drawings[k] = pictures[k].sized_each_round
                              ? pictures[k].sizer->LastCells()
                              : pictures[k].drawing;
  std::string compacted;
  return WriteForged(base, read, point, trial, forged, &compacted, err) &&
         ReadBack(forged, compacted, masks, targets, err);
}

bool ForgeStream(const Source& base, const std::vector<std::string>& caption,
                 size_t total_codes, const std::array<size_t, 3>& probe,
                 Stream* stream, std::string* err) {
  ProbeSite site;
  if (!FindProbe(base.main_text, &site, err))
    return false;
  const PackedText packed = Pack(base, caption, site);
  const std::string compacted =
      Assemble(packed, std::string(total_codes, kStandInCode), probe);
  StreamParts parts;
  return PrepareStream(base, &site, &parts, err) &&
         BuildStream(compacted, parts, probe, stream, err);
}

bool FitAlone(const Source& base, const std::vector<std::string>& caption,
              const Mask& mask, size_t total_codes, Fit* fit, size_t* slots,
              std::string* err) {
  // Probe values of the usual number of digits for a text of this size.
  const size_t pre = RemoveSpaces(StoredPreamble(base)).size();
  const std::array<size_t, 3> probe = {pre, pre + total_codes / 3,
                                       pre + total_codes - total_codes / 4};
  Stream stream;
  if (!ForgeStream(base, caption, total_codes, probe, &stream, err) ||
      !FitMask(stream, mask, fit, err))
    return false;
  *slots = stream.chars.size();
  return true;
}

}  // namespace portrait
