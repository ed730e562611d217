/*
 * Checks an analysed source text against the program's rules and appends a fault, with its place
 * and reason, for each breach found. The checks share one signature, read the Analysis without
 * changing it, and are tied by kRules to their rule, number, wording and stage; callers reach them
 * through Rules(). Places start out in three forms: compacted positions go through Program::At,
 * offsets in a picture's output through CodeAt, and the file's own lines carry source offsets
 * already. CheckSlots and CheckProbe share the test in Overflows, so that a picture running into
 * the next is reported by one of them alone.
 */
#include "check/rules.h"

#include <fmt/core.h>

#include <array>

#include "check/token_rule.h"
#include "model/compaction.h"
#include "model/difference.h"
#include "model/layout_loop.h"

namespace portrait {

namespace {

// None of these three holds white space, so they serve both to match printed rows exactly and to
// match the file's own lines once their white space is removed.
constexpr std::string_view kInclude = "#include<stdio.h>";
constexpr std::string_view kDefineWord = "#define";
constexpr std::string_view kDefineRest = "q(R,b)#b,d[]=R\"()\";b";

// `offset` must already be a place in the source text; a fault that lies in a printed text, as in
// CheckFixedPoint, passes 0.
void Add(std::vector<Fault>* out, size_t offset, Rule rule, std::string what) {
  out->push_back(Fault{offset, rule, std::move(what)});
}

// Length of the common start of `a` and `b`.
size_t Common(std::string_view a, std::string_view b) {
  // Callers use the result as the index of the first difference. When one text is the start of the
  // other it is the shorter length, which is one past that text's last character.
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n])
    ++n;
  return n;
}

// Row `row` (0 or 1) of picture `k` without its indent, and the output
// offset where that text begins; false when the picture has fewer rows.
bool HeadRow(const Analysis& a, size_t k, size_t row, std::string_view* text,
             size_t* at) {
  // `text` views the layout's own string, so it is good only while the analysis lives. Both
  // outputs are left unset when the result is false.
  const std::string& t = a.layouts[k].text;
  size_t begin = 0;
  for (size_t r = 0; r < row; ++r) {
    begin = t.find('\n', begin);
    if (begin == std::string::npos)
      return false;
    ++begin;
  }
  // A layout's text has no newline after its last row, so a row counts here only when another
  // follows it.
  const size_t end = t.find('\n', begin);
  if (end == std::string::npos)
    return false;  // too short a text cannot hold the rest either
  // Bounded by the row's end: a row of spaces alone gives an empty text standing at its newline.
  while (begin < end && t[begin] == ' ')
    ++begin;
  *text = std::string_view(t).substr(begin, end - begin);
  *at = begin;
  return true;
}

void CheckFirstRow(const Analysis& a, std::vector<Fault>* out) {
  for (size_t k = 0; k < kPictures; ++k) {
    std::string_view row;
    size_t at;
    // The order matters: `row` and `at` hold values only once HeadRow has returned true, so the
    // comparison comes last.
    if (!a.Complete(k) || !HeadRow(a, k, 0, &row, &at) || row == kInclude)
      continue;
    // Points at the first wrong character. With an indent of 5, "#include <stdio.h>" agrees for 8
    // characters, so the place is the code that wrote offset 13. A row that is merely too short is
    // blamed at its newline, which HeadRow has made sure is there.
    Add(out, a.CodeAt(k, at + Common(row, kInclude)), Rule::kFirstRow,
        fmt::format("row 1 of {} reads {}; it must hold #include<stdio.h> "
                    "alone",
                    PictureName(k), Quoted(row)));
  }
}

// Why row 2 of a picture is not the definition of q, and where; empty when
// it is.
std::string SecondRowFault(std::string_view row, size_t* at) {
  // `at` comes in as the output offset of the row's text and is moved on to the fault; a row that
  // does not begin with #define leaves it at the start.
  const size_t word = kDefineWord.size();
  size_t rest = word;
  while (rest < row.size() && row[rest] == ' ')
    ++rest;
  // Must come before the substr at `rest` below: a row shorter than the word would put `rest` past
  // its end, and substr throws there.
  if (row.substr(0, word) != kDefineWord)
    return "does not begin with #define";
  if (rest == word) {
    *at += word;
    return "has no space after #define";
  }
  // All that follows the spaces must match, trailing spaces included. In "#define   q(R,b) #b" the
  // rest starts at 10 and agrees for 6 characters, so `at` moves on by 16.
  const std::string_view got = row.substr(rest);
  if (got == kDefineRest)
    return "";
  *at += rest + Common(got, kDefineRest);
  return fmt::format("breaks {}: it reads {}", Quoted(kDefineRest),
                     Quoted(got));
}

// The file's own definition of q, which every printed text copies.
void CheckOwnDefinition(const Analysis& a, std::vector<Fault>* out) {
  // Reads the line as the file has it, white space kept, since both faults here vanish once white
  // space is removed and CheckOwnFirstLines could not see them.
  const Source& s = a.program.source;
  const std::string& line = s.define_line;
  size_t k = kDefineWord.size();
  while (k < line.size() && IsWhiteSpace(line[k]))
    ++k;
  // In "#define q (R,b)" k is 8, and the fault stands on the space at 9. The preprocessor takes a
  // parenthesis as the start of a parameter list only when it touches the name.
  if (k + 1 < line.size() && line[k] == 'q' && line[k + 1] != '(')
    Add(out, s.define_at + k + 1, Rule::kSecondRow,
        "white space between q and ( makes q a macro without parameters");
  // From C++11 on, R"()" is one raw string token and is empty. Before that, R is the macro's
  // parameter, followed by the ordinary string "()". Written apart, both dialects read it the
  // second way.
  if (line.find("R\"()\"") == std::string::npos)
    Add(out, s.define_at, Rule::kSecondRow,
        "the definition of q does not write R\"()\" together; d would not "
        "tell C++11 from C++98");
}

// The file's own line is checked first and whatever state the pictures are in; the printed rows
// need a complete picture with a second row.
void CheckSecondRow(const Analysis& a, std::vector<Fault>* out) {
  CheckOwnDefinition(a, out);
  for (size_t k = 0; k < kPictures; ++k) {
    std::string_view row;
    size_t at;
    if (!a.Complete(k) || !HeadRow(a, k, 1, &row, &at))
      continue;
    // `at` goes in as the start of the row and comes back as the place of the fault, ready for
    // CodeAt.
    const std::string why = SecondRowFault(row, &at);
    if (!why.empty())
      Add(out, a.CodeAt(k, at), Rule::kSecondRow,
          fmt::format("row 2 of {} {}; it must be #define, spaces, then {} "
                      "unbroken",
                      PictureName(k), why, Quoted(kDefineRest)));
  }
}

// Only misplaced pictures are skipped: the steps of one that was cut short are still looked at.
void CheckLiteralRows(const Analysis& a, std::vector<Fault>* out) {
  for (size_t k = 0; k < kPictures; ++k) {
    if (a.status[k] == PictureStatus::kMisplaced)
      continue;
    for (const Step& s : a.layouts[k].steps) {
      // `replaced` is the character found where the row was to be continued. A newline there means
      // that nothing was written since the last break, so the row is empty. Other values are no
      // fault and leave `what` null.
      const char* what = s.replaced == '"'    ? "ends on a double quote"
                         : s.replaced == ' '  ? "ends in spaces"
                         : s.replaced == '\n' ? "is empty"
                                              : nullptr;
      if (what)
        Add(out, a.program.At(s.code), Rule::kLiteralRows,
            fmt::format("{} {} inside the literal; the row break must follow "
                        "a text character",
                        a.RowName(k, s.out_begin), what));
    }
  }
}

// Where picture `k` ends: its first code plus the codes it reads.
size_t EndOf(const Analysis& a, size_t k) {
  // One past the last code read, so in sound figures it equals the probe value of the next
  // picture.
  return a.program.probe.value[k] + a.layouts[k].stats.codes_read;
}

// A picture reads past its own codes into the next one's.
bool Overflows(const Analysis& a, size_t k) {
  // `k` must not be the last picture, as the next one's value is read. With values 100 and 200, a
  // picture reading 103 codes ends at 203 and overflows by 3. Values out of order are no overflow;
  // they are left to CheckProbe.
  const std::array<size_t, kPictures>& v = a.program.probe.value;
  return EndOf(a, k) > v[k + 1] && v[k + 1] > v[k];
}

void CheckSlots(const Analysis& a, std::vector<Fault>* out) {
  const std::array<size_t, kPictures>& v = a.program.probe.value;
  for (size_t k = 0; k + 1 < kPictures; ++k) {
    // A picture that was cut short has not read all its codes, so its end says nothing about its
    // slots.
    if (a.status[k] == PictureStatus::kCutShort || !Overflows(a, k))
      continue;
    size_t offered = 0;
    // Counts the slots of the picture's own codes only, up to the next one's start. A text code
    // offers its distance from kTextBase, 34 for `~`; space and row break codes lie below the base
    // and would subtract, so they count as 0.
    for (size_t j = v[k]; j < v[k + 1]; ++j)
      offered +=
          std::max(static_cast<int>(a.program.compacted[j]) - kTextBase, 0);
    // Overflows has shown that the end lies beyond the next start, so this unsigned difference is
    // at least 1.
    const size_t past = EndOf(a, k) - v[k + 1];
    Add(out, a.program.At(v[k + 1] - 1), Rule::kSlots,
        fmt::format("{} reads {} code{} past its last one, into {}: its own "
                    "codes offer {} text slots, too few for the text",
                    PictureName(k), past, past == 1 ? "" : "s",
                    PictureName(k + 1), offered));
  }
}

// Picture 1 starts at the first code; each of pictures 1 and 2 ends where
// the next begins.
void CheckProbe(const Analysis& a, std::vector<Fault>* out) {
  // The last picture has no successor to meet; how far it may read is CheckSplice's concern.
  const std::array<size_t, kPictures>& v = a.program.probe.value;
  if (a.status[0] != PictureStatus::kCutShort && v[0] != a.codes_begin)
    Add(out, a.program.ProbeAt(0), Rule::kProbe,
        fmt::format("the probe value for c is {}, but picture 1 begins at "
                    "{}, right after the first lines",
                    v[0], a.codes_begin));
  for (size_t k = 0; k + 1 < kPictures; ++k) {
    // An overflow is skipped because CheckSlots reports it. What is left is a picture that ends
    // before the next value, or values out of order.
    if (a.status[k] == PictureStatus::kCutShort || Overflows(a, k) ||
        EndOf(a, k) == v[k + 1])
      continue;
    // The fault is put on the next picture's value, not on the codes. If picture 1 starts at 100
    // and reads 50 codes, it ends at 149, and a second value of 152 should be 150.
    Add(out, a.program.ProbeAt(k + 1), Rule::kProbe,
        fmt::format("the probe value for {} is {}, but {} ends at {}: {} "
                    "begins at {}",
                    DialectName(kDialects[k + 1]), v[k + 1], PictureName(k),
                    EndOf(a, k) - 1, PictureName(k + 1), EndOf(a, k)));
  }
}

void CheckSplice(const Analysis& a, std::vector<Fault>* out) {
  for (size_t k = 0; k < kPictures; ++k) {
    if (!a.Complete(k))
      continue;
    const size_t last = a.layouts[k].steps.back().code;
    // Tested first because the subtraction in the other branch is unsigned and would wrap for a
    // code at or past the quote. With the quote at 500, a last code at 496 leaves 3 characters and
    // passes; one at 497 leaves 2 and is a fault.
    if (last >= a.quote)
      Add(out, a.program.At(last), Rule::kSplice,
          fmt::format("{} reads codes past the caption, into the text of main",
                      PictureName(k)));
    else if (a.quote - last - 1 < 3)
      Add(out, a.program.At(last), Rule::kSplice,
          fmt::format("{} reads codes up to {} characters before the double "
                      "quote after the caption; the macro-call splice "
                      "overwrites the three before it while the codes are "
                      "still read",
                      PictureName(k), a.quote - last - 1));
  }
}

void CheckTrigraphs(const Analysis& a, std::vector<Fault>* out) {
  const std::string& cp = a.program.compacted;
  // Searches the compacted text, so marks that only dropped characters kept apart are found too.
  // Going on from k + 1 lets pairs overlap: three marks in a row give two faults.
  for (size_t k = FindTrigraph(cp, 0); k != std::string::npos;
       k = FindTrigraph(cp, k + 1))
    Add(out, a.program.At(k), Rule::kTrigraph,
        "two question marks side by side could form a trigraph");
}

// The first lines in the literal and the codes: printable characters, no
// backslash, and no double quote among the codes.
void CheckAlphabet(const Analysis& a, std::vector<Fault>* out) {
  const std::string& cp = a.program.compacted;
  for (size_t k = 0; k < a.caption_begin; ++k) {
    const char ch = cp[k];
    // The first lines contain the quotes of R"()", so a double quote is a fault only from
    // codes_begin on. The caption and main are left to CheckPlainText.
    const bool in_codes = k >= a.codes_begin;
    if (IsPrintable(ch) && ch != '\\' && !(in_codes && ch == '"'))
      continue;
    Add(out, a.program.At(k), Rule::kAlphabet,
        fmt::format("{} in {}", Shown(ch),
                    in_codes ? "the codes of " + PictureName(a.PictureOf(k))
                             : std::string("the first lines in the literal")));
  }
}

// The caption and main are printed inside the literal, and main is also a
// macro argument.
void CheckPlainText(const Analysis& a, std::vector<Fault>* out) {
  const std::string& cp = a.program.compacted;
  // The quote between the two parts and the closing parenthesis at the end belong to neither. A
  // comma is refused in main alone, because a bare comma would split the macro argument.
  const struct {
    size_t begin, end;
    bool comma_allowed;
    const char* name;
  } parts[] = {{a.caption_begin, a.quote, true, "the caption"},
               {a.quote + 1, cp.size() - 1, false, "the text of main"}};
  for (const auto& part : parts) {
    for (size_t k = part.begin; k < part.end; ++k) {
      // The search starts at k, so `bad` is relative to k and is added to it below. The loop's own
      // step then passes the character, and every bad one gets its own fault.
      const size_t bad = FindUnquotable(
          std::string_view(cp).substr(k, part.end - k), part.comma_allowed);
      if (bad == std::string::npos)
        break;
      k += bad;
      Add(out, a.program.At(k), Rule::kPlainText,
          fmt::format("{} in {}", Shown(cp[k]), part.name));
    }
  }
}

void CheckLimit(const Analysis& a, std::vector<Fault>* out) {
  for (size_t k = 0; k < kPictures; ++k) {
    const Layout& l = a.layouts[k];
    // A text of exactly kOutputLimit characters passes; the newline that puts adds is not part of
    // `text`.
    if (!a.Complete(k) || l.text.size() <= kOutputLimit)
      continue;
    Add(out, a.CodeAt(k, kOutputLimit), Rule::kLimit,
        fmt::format("{} prints more than {} characters{}; the limit falls in "
                    "{}",
                    PictureName(k), kOutputLimit,
                    l.over_limit ? ", where the program's buffer ends" : "",
                    a.RowName(k, kOutputLimit)));
  }
}

// The file's own first lines are the program's, white space aside: another
// header, macro or declaration makes another program than the model's.
void CheckOwnFirstLines(const Source& s, std::vector<Fault>* out) {
  // Joined without a space because the file's line is compared with its white space removed. It
  // needs a name of its own, since the table below only views it.
  const std::string define_line = fmt::format("{}{}", kDefineWord, kDefineRest);
  const struct {
    std::string_view want;
    const std::string& got;
    size_t at;
    const char* name;
  } lines[] = {
      {kInclude, s.include_line, s.include_at, "the first line"},
      {define_line, s.define_line, s.define_at, "the second line"},
      {"char*y,*o,*s,h,i,n,o_[9999],N[]=", s.declaration, s.declaration_at,
       "the declaration"},
  };
  // Each differing line gives its own fault, placed at the start of that line rather than at the
  // first difference.
  for (const auto& line : lines)
    if (RemoveWhiteSpace(line.got) != line.want)
      Add(out, line.at, Rule::kPreamble,
          fmt::format("{} reads {}; the program the model knows has {}",
                      line.name, Quoted(line.got), Quoted(line.want)));
}

// The file's first lines are the program's, and the literal repeats them.
void CheckPreamble(const Analysis& a, std::vector<Fault>* out) {
  CheckOwnFirstLines(a.program.source, out);
  // The compacted literal holds no white space, so the file's lines must lose theirs before the
  // two can be compared.
  const std::string file_head =
      RemoveWhiteSpace(StoredPreamble(a.program.source));
  const std::string lit_head = a.program.compacted.substr(0, a.codes_begin);
  if (file_head == lit_head)
    return;
  // The literal's copy begins at compacted position 0, so this index serves At directly. It is
  // never beyond the end of either text, which keeps both substr calls valid; a text that stops
  // here is quoted as empty.
  const size_t at = Common(file_head, lit_head);
  Add(out, a.program.At(at), Rule::kPreamble,
      fmt::format("the literal does not repeat the program's first lines: it "
                  "has {} where they have {}",
                  Quoted(lit_head.substr(at, 12)),
                  Quoted(file_head.substr(at, 12))));
}

// The model knows one layout loop; for any other main it cannot say what the
// builds print.
void CheckMainText(const Analysis& a, std::vector<Fault>* out) {
  // The comparison supplies both place and message, and it stops at one fault for the whole of
  // main.
  Failure fault;
  if (!MainIsTheLayoutLoop(a.program.source, &fault))
    Add(out, fault.offset, Rule::kMainText, fault.message);
}

// Each printed text read again holds the same compacted text, so it prints
// itself in its own dialect and the other pictures in the others.
void CheckFixedPoint(const Analysis& a, std::vector<Fault>* out) {
  // Takes each printed text k as a new source and each dialect d to build it in; the result must
  // be picture d, not picture k.
  for (size_t k = 0; k < kPictures; ++k) {
    const std::string printed = PictureName(k);
    Program again;
    Failure err;
    if (!LoadProgram(a.layouts[k].text, &again, &err)) {
      // The error's place lies in the printed text, not in the source, so it goes into the message
      // and the fault itself stands at 0.
      Add(out, 0, Rule::kFixedPoint,
          fmt::format("the text {} prints does not read back: {}", printed,
                      Format("", a.layouts[k].text, err).substr(1)));
      continue;
    }
    // Another program would lay out other pictures, so the first difference is reported and the
    // runs below are skipped for this text.
    if (again.compacted != a.program.compacted) {
      Add(out, 0, Rule::kFixedPoint,
          fmt::format("the text {} prints holds another program; {}", printed,
                      FirstDifference(a.program.compacted, again.compacted,
                                      "source", "printed")));
      continue;
    }
    // The same compacted text with the same probe values lays out as the
    // source does: a complete picture of the source needs no second run.
    const bool same_probe = again.probe.value == a.program.probe.value;
    for (size_t d = 0; d < kPictures; ++d) {
      if (same_probe && a.Complete(d))
        continue;
      Layout next;
      const char* dialect = DialectName(kDialects[d]);
      // Reached when the probe values differ or when the source's own picture d is not complete;
      // only then is the layout run again.
      if (!Predict(again, kDialects[d], &next, &err)) {
        Add(out, 0, Rule::kFixedPoint,
            fmt::format("the text {} prints, built as {}, runs off its text: "
                        "{}",
                        printed, dialect, err.message));
        continue;
      }
      // Empty when the two texts are equal, which is the passing case.
      const std::string diff =
          FirstDifference(a.layouts[d].text, next.text, "expected", "printed");
      if (!diff.empty())
        Add(out, 0, Rule::kFixedPoint,
            fmt::format("the text {} prints, built as {}, does not print {}; "
                        "{}",
                        printed, dialect, PictureName(d), diff));
    }
  }
}

// The entries must stand in the order of the Rule enumerators, because InfoOf uses the enumerator
// as an index. A number of 0 marks a rule that goes by its name alone.
constexpr RuleInfo kRules[] = {
    {Rule::kFirstRow, 1, "first row",
     "the first row is #include<stdio.h>, alone", Stage::kPictures,
     CheckFirstRow},
    {Rule::kSecondRow, 2, "second row",
     "the second row is #define, spaces and q(R,b)#b,d[]=R\"()\";b unbroken; "
     "the file's own definition has nothing between q and (",
     Stage::kPictures, CheckSecondRow},
    {Rule::kTokens, 3, "tokens outside the literal",
     "outside the literal each picture prints the file's own tokens: gaps "
     "between tokens only, one where two would join, one after the closing "
     "quote",
     Stage::kPictures, CheckTokens},
    {Rule::kLiteralRows, 4, "rows in the literal",
     "rows inside the literal end on a text character, not on a quote, "
     "spaces or nothing",
     Stage::kPictures, CheckLiteralRows},
    {Rule::kSlots, 5, "text slots",
     "pictures 1 and 2 hold the text within their own codes", Stage::kCodes,
     CheckSlots},
    {Rule::kSplice, 6, "room for the splice",
     "the last code read stands at least three characters before the quote "
     "after the caption",
     Stage::kPictures, CheckSplice},
    {Rule::kTrigraph, 7, "no trigraphs",
     "no two question marks side by side anywhere", Stage::kCodes,
     CheckTrigraphs},
    {Rule::kAlphabet, 0, "code alphabet",
     "no quote or backslash among the codes, nothing outside 32 to 126 in "
     "the stored text",
     Stage::kText, CheckAlphabet},
    {Rule::kLimit, 0, "output limit",
     "each picture prints at most 9998 characters", Stage::kPictures,
     CheckLimit},
    {Rule::kPlainText, 0, "plain text",
     "no quote or backslash in the caption and main, no comma in main",
     Stage::kText, CheckPlainText},
    {Rule::kProbe, 0, "probe", "the probe values are where the pictures start",
     Stage::kCodes, CheckProbe},
    {Rule::kPreamble, 0, "preamble",
     "the file's first lines are the program's, white space aside, and the "
     "literal repeats them",
     Stage::kText, CheckPreamble},
    {Rule::kMainText, 0, "text of main",
     "main is the layout loop the model knows, token for token; white space "
     "and the three probe values may differ",
     Stage::kText, CheckMainText},
    {Rule::kFixedPoint, 0, "fixed point",
     "each printed text read again holds the same program and, built in "
     "each dialect, prints that dialect's picture",
     Stage::kWhole, CheckFixedPoint},
};

}  // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const RuleInfo> Rules() { return kRules; }

const RuleInfo& InfoOf(Rule rule) { return kRules[static_cast<size_t>(rule)]; }

// Gives "rule 7 (no trigraphs)" for a numbered rule and plain "probe" for one numbered 0.
std::string RuleName(Rule rule) {
  const RuleInfo& info = InfoOf(rule);
  if (info.number == 0)
    return info.name;
  return fmt::format("rule {} ({})", info.number, info.name);
}

// One line per rule in table order, such as "  probe: the probe values are where the pictures
// start".
std::string RulesHelp() {
  std::string out;
  for (const RuleInfo& info : kRules)
    out += fmt::format("  {}: {}\n", RuleName(info.rule), info.summary);
  return out;
}

// The result is relative to `text`, so a caller passing part of a longer text must add where that
// part begins. Empty text gives npos.
size_t FindUnquotable(std::string_view text, bool comma_allowed) {
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '"' || c == '\\' || (c == ',' && !comma_allowed) ||
        !IsPrintable(c))
      return k;
  }
  return std::string_view::npos;
}

// `from` may be at or past the end, where find gives npos; CheckTrigraphs relies on this when it
// steps on from its last match.
size_t FindTrigraph(std::string_view text, size_t from) {
  return text.find("??", from);
}

}  // namespace portrait
