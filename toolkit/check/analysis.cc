#include "check/analysis.h"

#include <fmt/core.h>

#include <algorithm>

#include "model/compaction.h"
#include "model/difference.h"

namespace portrait {

std::string PictureName(size_t k) {
  return fmt::format("picture {} ({})", k + 1, DialectName(kDialects[k]));
}

std::string Quoted(std::string_view text) {
  return fmt::format("`{}`", Visible(text));
}

std::string Shown(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (c == '"')
    return "a double quote";
  if (c == '\\')
    return "a backslash";
  if (!IsPrintable(c))
    return fmt::format("the byte {} ({})", u, Visible(std::string(1, c)));
  return Quoted(std::string(1, c));
}

const Step& Analysis::StepAt(size_t k, size_t out) const {
  const std::vector<Step>& steps = layouts[k].steps;
  auto it =
      std::upper_bound(steps.begin(), steps.end(), out,
                       [](size_t o, const Step& s) { return o < s.out_begin; });
  return it == steps.begin() ? steps.front() : *(it - 1);
}

size_t Analysis::CodeAt(size_t k, size_t out) const {
  return program.At(StepAt(k, out).code);
}

std::string Analysis::RowName(size_t k, size_t out) const {
  const std::string& t = layouts[k].text;
  const size_t row =
      static_cast<size_t>(
          std::count(t.begin(), t.begin() + std::min(out, t.size()), '\n')) +
      1;
  return fmt::format("row {} of {}", row, PictureName(k));
}

size_t Analysis::PictureOf(size_t pos) const {
  const ProbeSite& probe = program.probe;
  size_t k = 0;
  for (size_t j = 1; j < kPictures; ++j)
    if (pos >= probe.value[j] && probe.value[j] > probe.value[0])
      k = j;
  return k;
}

namespace {

// The literal's double quotes: the three of the first lines, then the last
// character of the literal.
bool FindParts(Analysis* a, Failure* failure) {
  const std::string& cp = a->program.compacted;
  const size_t literal_end = RemoveSpaces(a->program.source.literal).size();
  size_t quotes = 0;
  for (size_t k = 0; k < literal_end; ++k)
    if (cp[k] == '"' && ++quotes == kOpeningQuote)
      a->codes_begin = k + 1;
  const bool ends_on_quote = literal_end && cp[literal_end - 1] == '"';
  if (quotes < kOpeningQuote + 1 || !ends_on_quote) {
    *failure = InputFailure(
        fmt::format("the literal of N holds {} double quotes and {} with "
                    "one; a source of this kind has the three of its first "
                    "lines, then the codes and the caption, then one",
                    quotes, ends_on_quote ? "ends" : "does not end"),
        a->program.source.open_quote);
    return false;
  }
  a->quote = literal_end - 1;
  return true;
}

// Lays out each picture. A row break the program cannot continue cuts the
// picture short: a fault of the rows in the literal, not of the source.
bool RunLayouts(Analysis* a, Failure* failure) {
  const Program& p = a->program;
  for (size_t k = 0; k < kPictures; ++k) {
    Layout& layout = a->layouts[k];
    const size_t start = ProbeValue(p, kDialects[k]);
    std::string why;
    if (start < p.compacted.size() &&
        RunLayout(p.compacted, start, &layout, &why)) {
      a->status[k] = PictureStatus::kComplete;
      continue;
    }
    if (start < p.compacted.size() && !layout.steps.empty() &&
        layout.steps.back().replaced) {
      a->status[k] = PictureStatus::kCutShort;
      continue;
    }
    if (why.empty())
      why = fmt::format("the probe value {} lies past the end of the text",
                        start);
    *failure =
        InputFailure(fmt::format("{}: {}", PictureName(k), why), p.ProbeAt(k));
    return false;
  }
  return true;
}

// A picture whose probe value is not where the one before it ends (or, for
// the first, right after the first lines) cannot be judged on its own.
void PlacePictures(Analysis* a) {
  const ProbeSite& probe = a->program.probe;
  if (a->Complete(0) && probe.value[0] != a->codes_begin)
    a->status[0] = PictureStatus::kMisplaced;
  for (size_t k = 0; k + 1 < kPictures; ++k) {
    if (a->status[k] == PictureStatus::kCutShort)
      continue;
    const size_t next = probe.value[k + 1];
    const size_t end = probe.value[k] + a->layouts[k].stats.codes_read;
    const bool overflows = end > next && next > probe.value[k];
    if (!overflows && end != next && a->Complete(k + 1))
      a->status[k + 1] = PictureStatus::kMisplaced;
  }
}

// For each compacted character of the stored text, whether white space
// stands before it there.
std::vector<bool> GapBefore(const std::string& stored) {
  std::vector<bool> gap_before;
  bool gap = false;
  for (char ch : stored) {
    if (ch == ' ') {
      gap = true;
      continue;
    }
    gap_before.push_back(gap);
    gap = false;
  }
  return gap_before;
}

// The caption starts after the last code any picture reads and the spare
// codes that follow it: codes never read that pad the text, if any, and
// the run of spare codes that ends them.
void FindCaption(Analysis* a) {
  size_t end = a->codes_begin;
  for (size_t k = 0; k < kPictures; ++k)
    if (a->status[k] != PictureStatus::kCutShort)
      end = std::max(end, a->layouts[k].steps.back().code + 1);
  const std::string& cp = a->program.compacted;
  const size_t spare =
      cp.find(std::string(kMinSpareCodes, kSpareCode), std::min(end, a->quote));
  if (spare < a->quote)
    end = spare;
  while (end < a->quote && cp[end] == kSpareCode)
    ++end;
  a->caption_begin = std::min(end, a->quote);
}

}  // namespace

std::vector<std::string> CaptionWords(const Analysis& a) {
  const std::vector<bool> gap_before = GapBefore(a.program.source.Stored());
  std::vector<std::string> words;
  for (size_t k = a.caption_begin; k < a.quote; ++k) {
    if (words.empty() || gap_before[k])
      words.emplace_back();
    words.back() += a.program.compacted[k];
  }
  return words;
}

bool Analyse(std::string_view text, Analysis* analysis, Failure* failure) {
  analysis->text = text;
  if (!LoadProgram(text, &analysis->program, failure) ||
      !FindParts(analysis, failure) || !RunLayouts(analysis, failure))
    return false;
  PlacePictures(analysis);
  FindCaption(analysis);
  return true;
}

}  // namespace portrait
