#include "forge.h"

#include <algorithm>
#include <vector>

#include "checker.h"
#include "compaction.h"
#include "fitter.h"
#include "location.h"
#include "probe.h"
#include "stream.h"

namespace portrait {

namespace {

constexpr size_t kMaxRounds = 4096;
constexpr size_t kJitter = 8;
constexpr size_t kCodesPerLine = 100;
const char* const kGap = "   ";

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    out += (out.empty() ? "" : kGap) + w;
  return out;
}

// Writes `text` as literal content: double quotes escaped.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"')
      out += '\\';
    out += c;
  }
  return out;
}

// The compacted text of `base` with these codes, caption and probe values;
// `parts` gets the pieces of that text with their spaces.
std::string CompactedText(const Source& base, const std::string& all_codes,
                          const std::vector<std::string>& caption,
                          const ProbeSite& site,
                          const std::array<size_t, 3>& probe, Source* parts) {
  *parts = base;
  parts->main_text = WithProbeValues(base.main_text, site, probe);
  return Compact(StoredPreamble(base) + kGap + all_codes + kGap +
                 Join(caption) + "\"" + parts->main_text);
}

// The caption and main are printed inside the literal, and main is also a
// macro argument: no quote or backslash, no comma in main, printable ASCII.
bool CheckPlainText(const std::string& what, const std::string& text,
                    bool comma_allowed, std::string* err) {
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '"' || c == '\\' || (c == ',' && !comma_allowed) || c < 32 ||
        c > 126) {
      *err = what + " holds " +
             (c == '"'    ? std::string("a double quote")
              : c == '\\' ? std::string("a backslash")
              : c == ','  ? std::string("a comma")
                          : "the character " +
                               std::to_string(static_cast<unsigned char>(c))) +
             " at " + std::to_string(k + 1) +
             ": it cannot stand in the literal";
      return false;
    }
  }
  return true;
}

// Checks what the model says of a candidate: every picture within the
// output limit, and no trigraph. That each printed text reads back to the
// same program is checked on the rendered source, by the checker.
bool Verify(const std::string& compacted, const std::array<Mask, 3>& masks,
            Forged* forged, std::string* err) {
  for (size_t k = 0; k < 3; ++k) {
    Layout& layout = forged->layouts[k];
    if (!RunLayout(compacted, forged->probe[k], &layout, err)) {
      *err = masks[k].name + ": picture " + std::to_string(k + 1) + ": " + *err;
      return false;
    }
    if (layout.text.size() > kOutputLimit) {
      const size_t row = CountRows(layout.text.substr(0, kOutputLimit));
      *err = WhereIn(masks[k].name, row, 1) + "picture " +
             std::to_string(k + 1) + " would print " +
             std::to_string(layout.text.size()) + " characters, more than " +
             std::to_string(kOutputLimit) + " (the limit falls in this row)";
      return false;
    }
  }
  for (size_t k = 0; k + 1 < compacted.size(); ++k) {
    if (compacted[k] == '?' && compacted[k + 1] == '?') {
      *err = "two question marks meet at position " + std::to_string(k) +
             ", where a trigraph could form";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string RenderSource(const Source& base, const std::string& codes,
                         const std::vector<std::string>& caption,
                         const std::string& main_raw) {
  const std::string splice = "\\\n";
  std::string out = base.include_line + "\n" + base.define_line + "\n" +
                    base.declaration + "\"";
  out += Escape(base.include_line + kGap) + splice;
  out += Escape(base.define_line + kGap) + splice;
  out += Escape(base.declaration + "\"" + kGap) + splice;
  for (size_t at = 0; at < codes.size(); at += kCodesPerLine)
    out += codes.substr(at, kCodesPerLine) + splice;
  out += Escape(kGap + Join(caption) + "\"") + "\" q(," + main_raw + ")\n";
  return out;
}

namespace {

// `count` spare codes.
std::string Spare(size_t count) { return std::string(count, kSpareCodes[0]); }

// One fitting of the three masks to a text whose codes take `total`
// characters and whose probe holds `probe`.
struct Trial {
  std::array<std::string, 3> codes;
  std::array<size_t, 3> probe{};
  std::array<size_t, 3> rows_unused{};
  size_t total() const {
    return codes[0].size() + codes[1].size() + codes[2].size();
  }
};

class FixedPoint {
 public:
  FixedPoint(const Source& base, const std::vector<std::string>& caption,
             const ProbeSite& site, const std::array<Mask, 3>& masks)
      : base_(base),
        caption_(caption),
        site_(site),
        masks_(masks),
        preamble_(RemoveSpaces(StoredPreamble(base)).size()) {}

  // The compacted text for these codes and probe values.
  std::string Text(const std::string& all_codes,
                   const std::array<size_t, 3>& probe, Source* parts) const {
    return CompactedText(base_, all_codes, caption_, site_, probe, parts);
  }

  // Fits the masks to a text with `total` code characters. The codes'
  // characters never change where a picture may break, only their number
  // does, so stand-ins take their place.
  bool Evaluate(size_t total, const std::array<size_t, 3>& probe, Trial* trial,
                std::string* err) const {
    Source parts;
    const std::string compacted = Text(std::string(total, '~'), probe, &parts);
    return Fit(compacted, parts, trial, err);
  }

  // Fits the masks to one compacted text.
  bool Fit(const std::string& compacted, const Source& parts, Trial* trial,
           std::string* err) const {
    Stream stream;
    if (!BuildStream(compacted, parts, &stream, err))
      return false;
    for (size_t k = 0; k < 3; ++k) {
      portrait::Fit fit;
      if (!FitMask(stream, masks_[k], &fit, err))
        return false;
      trial->codes[k] = fit.codes;
      trial->rows_unused[k] = masks_[k].rows.size() - fit.rows_used;
    }
    trial->probe = {
        preamble_, preamble_ + trial->codes[0].size(),
        preamble_ + trial->codes[0].size() + trial->codes[1].size()};
    return true;
  }

  // Evaluates `total`, again with the probe the fit gives when its digits
  // differ from the guess. True in `settled` when the probe the fit gives
  // has the digits the text was fitted with: only then is the fit its own.
  bool Try(size_t total, std::array<size_t, 3>* probe, Trial* trial,
           bool* settled, std::string* err) const {
    for (int pass = 0; pass < 2; ++pass) {
      if (!Evaluate(total, *probe, trial, err))
        return false;
      const bool same_digits = Digits(trial->probe) == Digits(*probe);
      *probe = trial->probe;
      if (same_digits) {
        *settled = true;
        return true;
      }
    }
    *settled = false;
    return true;
  }

 private:
  static std::array<size_t, 3> Digits(const std::array<size_t, 3>& v) {
    return {std::to_string(v[0]).size(), std::to_string(v[1]).size(),
            std::to_string(v[2]).size()};
  }

  const Source& base_;
  const std::vector<std::string>& caption_;
  const ProbeSite& site_;
  const std::array<Mask, 3>& masks_;
  const size_t preamble_;
};

}  // namespace

bool ForgeSource(const Source& base, const std::array<Mask, 3>& masks,
                 Forged* forged, std::string* err) {
  std::string old_codes;
  std::vector<std::string> caption;
  if (!SplitLiteral(base, &old_codes, &caption, err))
    return false;
  // The splice overwrites the three characters before the caption's quote
  // while picture 3 is still read: the spare codes and at least one caption
  // character stand there, since a caption has at least one word.
  if (!CheckPlainText("the caption", Join(caption), true, err) ||
      !CheckPlainText("the text of main", base.main_text, false, err))
    return false;
  ProbeSite raw_site, text_site;
  if (!FindProbe(base.main_raw, &raw_site, err) ||
      !FindProbe(base.main_text, &text_site, err))
    return false;

  // More codes make more text, which needs more codes. Grow the number of
  // code characters until the pictures fit in it with at least the two
  // spare codes left over; those spare codes, never read, absorb the rest.
  FixedPoint point(base, caption, text_site, masks);
  const size_t preamble = RemoveSpaces(StoredPreamble(base)).size();
  const size_t min_spare = std::string(kSpareCodes).size();
  std::array<size_t, 3> probe = {preamble, preamble, preamble};
  Trial trial;
  size_t total = min_spare;
  for (size_t round = 1;; ++round) {
    bool settled = false;
    if (!point.Try(total, &probe, &trial, &settled, err))
      return false;
    forged->rounds = round;
    if (settled && trial.total() + min_spare <= total)
      break;
    if (round == kMaxRounds) {
      *err = "the picture codes and the text they hold reach no fixed point";
      return false;
    }
    // Near the fixed point, step one at a time: moving a run end makes the
    // count jitter by a few codes, so a jump could pass over the least one.
    total =
        std::max(total + 1, trial.total() + min_spare -
                                std::min(trial.total() + min_spare, kJitter));
  }
  forged->spare = total - trial.total();

  // The real codes in place of the stand-ins must fit the same way.
  forged->codes = trial.codes;
  forged->probe = trial.probe;
  forged->rows_unused = trial.rows_unused;
  const std::string all_codes =
      trial.codes[0] + trial.codes[1] + trial.codes[2] + Spare(forged->spare);
  Source parts;
  const std::string compacted = point.Text(all_codes, trial.probe, &parts);
  Trial check;
  if (!point.Fit(compacted, parts, &check, err) || check.codes != trial.codes) {
    *err = "internal error: the forged codes do not hold their own text";
    return false;
  }
  if (!Verify(compacted, masks, forged, err))
    return false;
  const std::string main_raw =
      WithProbeValues(base.main_raw, raw_site, forged->probe);
  forged->source = RenderSource(base, all_codes, caption, main_raw);
  Source written;
  Diagnostic why;
  if (!ReadSource(forged->source, &written, &why) ||
      Compact(written.Stored()) != compacted) {
    *err = "internal error: the rendered source does not hold the forged text";
    return false;
  }
  // The checker reads what is about to be written as any other source.
  Checked checked;
  if (!CheckSource(forged->source, &checked, &why) || !checked.faults.empty()) {
    *err = "internal error: the forged source does not check: " +
           (checked.faults.empty()
                ? Format("forged", forged->source, why)
                : FormatFaults("forged", forged->source, checked.faults));
    return false;
  }
  return true;
}

bool FitAlone(const Source& base, const Mask& mask, size_t total_codes,
              Fit* fit, size_t* slots, std::string* err) {
  std::string old_codes;
  std::vector<std::string> caption;
  ProbeSite site;
  if (!SplitLiteral(base, &old_codes, &caption, err) ||
      !FindProbe(base.main_text, &site, err))
    return false;
  // Probe values of the usual number of digits for a text of this size.
  const size_t pre = RemoveSpaces(StoredPreamble(base)).size();
  Source parts;
  const std::string compacted = CompactedText(
      base, std::string(total_codes, '~'), caption, site,
      {pre, pre + total_codes / 3, pre + total_codes - total_codes / 4},
      &parts);
  Stream stream;
  if (!BuildStream(compacted, parts, &stream, err) ||
      !FitMask(stream, mask, fit, err))
    return false;
  *slots = stream.chars.size();
  return true;
}

}  // namespace portrait
