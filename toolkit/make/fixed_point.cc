#include "make/fixed_point.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <utility>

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

// Where the pictures would start in a text of `total` code characters
// before any is fitted: a third of the codes each, and no fewer than
// kFewestCodesGuessed (a picture of a few rows takes that many), so that
// the guess has the digits of most texts.
std::array<size_t, kPictures> FirstProbeGuess(size_t preamble, size_t total) {
  const size_t share =
      std::max((total - std::min(total, kMinSpareCodes)) / kPictures,
               kFewestCodesGuessed);
  return {preamble, preamble + share, preamble + 2 * share};
}

}  // namespace

FixedPoint::FixedPoint(const Base& base, const ProbeSites& sites,
                       std::array<PictureDrawing, kPictures>* pictures)
    : base_(base),
      text_site_(sites.text),
      pictures_(*pictures),
      packed_(Pack(base, sites.text)) {}

bool FixedPoint::Prepare(std::string* err) {
  return PrepareStream(base_.source, &text_site_, &maker_.parts, err);
}

std::string FixedPoint::Text(const std::string& all_codes,
                             const std::array<size_t, kPictures>& probe) const {
  return Assemble(packed_, all_codes, probe);
}

bool FixedPoint::StreamFor(size_t total,
                           const std::array<size_t, kPictures>& probe,
                           Stream* stream, std::string* err) {
  const std::string compacted = Text(std::string(total, kStandInCode), probe);
  return MakeStream(compacted, total, probe, &maker_, stream, err);
}

bool FixedPoint::Facts(size_t total, const std::array<size_t, kPictures>& probe,
                       TextFacts* facts, std::string* err) {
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

bool FixedPoint::Evaluate(size_t total,
                          const std::array<size_t, kPictures>& probe,
                          Trial* trial, std::string* err) {
  Stream stream;
  if (!StreamFor(total, probe, &stream, err))
    return false;
  const StreamFitter fitter(stream);
  std::array<portrait::Fit, kPictures> fitted;
  if (!Size(fitter, &fitted, err) || !FitAll(fitter, trial, err, &fitted))
    return false;
  trial->text = stream.chars.size();
  if (measure_)
    for (size_t k = 0; k < kPictures; ++k)
      trial->figures[k] = FiguresOf(stream, trial->codes[k], trial->probe[k]);
  return true;
}

bool FixedPoint::Fit(const std::string& compacted,
                     const std::array<size_t, kPictures>& probe, Trial* trial,
                     std::string* err) const {
  Stream stream;
  return BuildStream(compacted, maker_.parts, probe, &stream, err) &&
         FitAll(StreamFitter(stream), trial, err);
}

bool FixedPoint::Try(size_t total, std::array<size_t, kPictures>* probe,
                     Trial* trial, bool* settled, std::string* err) {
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

bool FixedPoint::TakeOwnCells() {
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

bool FixedPoint::FitAll(const StreamFitter& fitter, Trial* trial,
                        std::string* err,
                        std::array<portrait::Fit, kPictures>* fitted) const {
  // A mask too small for the text still gives the codes of all its rows:
  // the rounds go on, so that the text left over is told for the text at
  // its fixed point, not for the short one of an early round. The first
  // fault is the one told.
  bool faulted = false;
  for (size_t k = 0; k < kPictures; ++k) {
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

const Sizer* FixedPoint::MakeSizer(size_t k) {
  PictureDrawing& picture = pictures_[k];
  if (!picture.sizer)
    picture.sizer = std::make_shared<const Sizer>(
        picture.drawing, fmt::format("picture {}", k + 1));
  return picture.sizer.get();
}

bool FixedPoint::Size(const StreamFitter& fitter,
                      std::array<portrait::Fit, kPictures>* fitted,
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

std::array<size_t, kPictures> ProbeGuess(const Trial& trial, size_t preamble,
                                         size_t total) {
  if (trial.total() == 0)
    return FirstProbeGuess(preamble, total);
  const double codes = static_cast<double>(std::max<size_t>(trial.total(), 1));
  const double scale =
      static_cast<double>(total - std::min(total, kMinSpareCodes)) / codes;
  std::array<size_t, kPictures> probe{};
  double at = static_cast<double>(preamble);
  for (size_t k = 0; k < kPictures; ++k) {
    probe[k] = static_cast<size_t>(at);
    at += static_cast<double>(trial.codes[k].size()) * scale;
  }
  return probe;
}

bool FewSpare(size_t total, const Trial& trial) {
  return total - trial.total() <= std::max(kMostSpare, total / kSpareShare);
}

bool FindFixedPoint(FixedPoint* point, size_t first, Trial* trial,
                    size_t* total, size_t* rounds, std::string* err) {
  const size_t min_spare = kMinSpareCodes;
  *total = std::max(first, min_spare);
  std::array<size_t, kPictures> probe =
      FirstProbeGuess(point->preamble(), *total);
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

LeastOnCells::LeastOnCells(
    FixedPoint* point, const std::array<PictureDrawing, kPictures>& pictures)
    : point_(*point), pictures_(pictures) {
  point_.set_fixed_cells(true);
}

LeastOnCells::~LeastOnCells() { point_.set_fixed_cells(false); }

bool LeastOnCells::FromBelow(Trial* trial, size_t* total, size_t* rounds) {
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

LeastOnCells::Kind LeastOnCells::Classify(size_t at) {
  std::array<size_t, kPictures> probe =
      ProbeGuess(tried_, point_.preamble(), at);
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
  return lacks_ == 0 && settled && wanted_ <= at ? Kind::kWhole : Kind::kShort;
}

bool LeastOnCells::Least(size_t short_of, size_t at, Kind kind, Trial* trial,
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

}  // namespace portrait
