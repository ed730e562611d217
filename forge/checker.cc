/*
 * Simulates what a source prints in three dialects and reports, as faults tied to file offsets,
 * where the source or a printed text breaks the program's rules. CheckSource clears the result and
 * hands it to a Checker, which loads the program, locates the parts of its literal and lays out
 * the three pictures before it tests anything. These first steps set the positions, layouts and
 * flags in shared state that later checks read, so their order in Run matters. A text that cannot
 * be followed ends the run with false and an error; a broken rule becomes a fault, and the run
 * still returns true.
 */
#include "checker.h"

#include <algorithm>

#include "compaction.h"
#include "difference.h"
#include "lexer.h"
#include "location.h"

namespace portrait {

const char* RuleName(Rule rule) {
  switch (rule) {
    case Rule::kFirstRow:
      return "rule 1 (first row)";
    case Rule::kSecondRow:
      return "rule 2 (second row)";
    case Rule::kTokens:
      return "rule 3 (tokens outside the literal)";
    case Rule::kLiteralRows:
      return "rule 4 (rows in the literal)";
    case Rule::kSlots:
      return "rule 5 (text slots)";
    case Rule::kSplice:
      return "rule 6 (room for the splice)";
    case Rule::kTrigraph:
      return "rule 7 (no trigraphs)";
    case Rule::kAlphabet:
      return "code alphabet";
    case Rule::kLimit:
      return "output limit";
    case Rule::kPlainText:
      return "plain text";
    case Rule::kProbe:
      return "probe";
    case Rule::kPreamble:
      return "preamble";
    case Rule::kFixedPoint:
      return "fixed point";
  }
  return "?";
}

// Gives one line per fault in the order they were found, not sorted by offset. The text must be
// the one that was checked, because the offsets are looked up in it; no faults give an empty
// string.
std::string FormatFaults(std::string_view file, std::string_view text,
                         const std::vector<Fault>& faults) {
  const LineMap map(text);
  std::string out;
  for (const Fault& f : faults)
    out += std::string(file) + ":" + map.At(f.offset) + ": " +
           RuleName(f.rule) + ": " + f.what + "\n";
  return out;
}

namespace {

constexpr std::string_view kInclude = "#include<stdio.h>";
constexpr std::string_view kDefineWord = "#define";
// Row 2 of a printed picture must end in exactly this after #define and its spaces; a space inside
// it counts as a fault.
constexpr std::string_view kDefineRest = "q(R,b)#b,d[]=R\"()\";b";

// White space between tokens, in a file or a printed text.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string Picture(size_t k) {
  return "picture " + std::to_string(k + 1) + " (" + DialectName(kDialects[k]) +
         ")";
}

std::string Quoted(std::string_view s) { return "`" + Visible(s) + "`"; }

std::string Shown(char c) {
  // Without the cast, a byte above 127 would show as a negative number where char is signed.
  const unsigned char u = static_cast<unsigned char>(c);
  if (c == '"')
    return "a double quote";
  if (c == '\\')
    return "a backslash";
  if (u < 32 || u > 126)
    return "the byte " + std::to_string(u) + " (" + Visible(std::string(1, c)) +
           ")";
  return Quoted(std::string(1, c));
}

// Tokens of `text` as their spellings and offsets.
struct Spelled {
  // These are views into the text given to Spell, so that text must outlive them.
  std::vector<std::string_view> words;
  std::vector<size_t> at;
};

// The base is where the text begins inside a larger one, so the offsets refer to the larger text:
// a token at 4 in a part that starts at 100 is kept as 104. Tokens are appended, so the caller
// passes an empty Spelled.
bool Spell(std::string_view text, size_t base, Spelled* out, std::string* err) {
  std::vector<Token> tokens;
  if (!Lex(text, &tokens, err))
    return false;
  for (const Token& t : tokens) {
    out->words.push_back(text.substr(t.begin, t.end - t.begin));
    out->at.push_back(base + t.begin);
  }
  return true;
}

// Where the literal of N opens and closes in a printed text: its third
// double quote, and the first unescaped one after it. npos when absent.
void FindLiteral(std::string_view printed, size_t* open, size_t* close) {
  *open = *close = std::string_view::npos;
  // The two quotes of R"()" in the #define line come first, which makes the third the one that
  // opens the literal.
  size_t quotes = 0, k = 0;
  for (; k < printed.size(); ++k)
    if (printed[k] == '"' && ++quotes == 3)
      break;
  if (k >= printed.size())
    return;
  *open = k;
  for (++k; k < printed.size(); ++k) {
    // A backslash takes the next character with it, so an escaped quote does not close the
    // literal. If the text ends first, open is set and close stays npos, which is why callers test
    // close.
    if (printed[k] == '\\') {
      ++k;
    } else if (printed[k] == '"') {
      *close = k;
      return;
    }
  }
}

// Holds a view of the text and references into the caller's Checked, so both must outlive it. Its
// flags start out true and are only cleared, so one object serves one run.
class Checker {
 public:
  Checker(std::string_view text, Checked* checked)
      : text_(text), c_(*checked), p_(checked->program) {}

  // False means that the program could not be loaded, its literal could not be divided or a
  // picture could not be laid out. Broken rules leave the result true.
  bool Run(std::string* err) {
    if (!LoadProgram(text_, &p_, err))
      return false;
    if (!FindParts(err) || !RunLayouts(err))
      return false;
    // Needs the last code of the finished layouts, and must come before CheckCharacters, which
    // judges a character by whether it lies before or after the start of the caption.
    FindCaption();
    CheckPreamble();
    CheckCharacters();
    // Taken here so that a fault from the layouts, the first lines or the characters stops the
    // checks of the pictures, while one from the trigraph or probe checks does not.
    const bool readable = c_.faults.empty();
    CheckTrigraphs();
    CheckProbeAndSlots();
    if (!readable)
      return true;  // the pictures are read from a text that is not the one
                    // the builds see; what follows would only echo that
    for (size_t k = 0; k < 3; ++k) {
      if (!start_ok_[k])
        continue;
      CheckRows(k);
      CheckLiteralRows(k);
      CheckLimitAndSplice(k);
    }
    CheckTokens();
    // With a fault already known, reading the printed texts again would mostly repeat it, and this
    // is the costliest check: three texts, each laid out in three dialects.
    if (c_.faults.empty())
      CheckFixedPoint();
    return true;
  }

 private:
  void Add(size_t offset, Rule rule, std::string what) {
    c_.faults.push_back(Fault{offset, rule, std::move(what)});
  }

  // Offset in the file of compacted position `pos`.
  size_t At(size_t pos) const {
    // A position past the end gives the offset of the last entry, so a fault there still points
    // into the file. The table must not be empty, or the subtraction would wrap.
    return p_.compacted_at[std::min(pos, p_.compacted_at.size() - 1)];
  }

  // The step of picture `k` that wrote output offset `off` (the last one
  // that began at or before it).
  const Step& StepAt(size_t k, size_t off) const {
    const std::vector<Step>& steps = c_.layouts[k].steps;
    // Finds the first step that begins after the offset and goes one back. With steps that begin
    // at 0, 5 and 9, offset 7 finds 9 and returns the step at 5. The steps must be in output order
    // and not empty.
    auto it = std::upper_bound(
        steps.begin(), steps.end(), off,
        [](size_t o, const Step& s) { return o < s.out_begin; });
    return it == steps.begin() ? steps.front() : *(it - 1);
  }

  // Offset in the file of the code of picture `k` that wrote output `off`.
  size_t CodeAt(size_t k, size_t off) const { return At(StepAt(k, off).code); }

  // Counts rows from 1, and a newline belongs to the row it ends: in a text of ab, newline, cd,
  // offset 2 is in row 1 and offset 3 in row 2.
  size_t RowOf(size_t k, size_t off) const {
    const std::string& t = c_.layouts[k].text;
    return static_cast<size_t>(std::count(
               t.begin(), t.begin() + std::min(off, t.size()), '\n')) +
           1;
  }

  std::string RowName(size_t k, size_t off) const {
    return "row " + std::to_string(RowOf(k, off)) + " of " + Picture(k);
  }

  // The literal's double quotes: the three of the first lines, then the
  // last character of the literal.
  bool FindParts(std::string* err) {
    const std::string& cp = p_.compacted;
    // The compacted text begins with the literal without its spaces, so this length is also the
    // position where the text of main starts.
    const size_t literal_end = RemoveSpaces(p_.source.literal).size();
    size_t quotes = 0;
    for (size_t k = 0; k < literal_end; ++k) {
      if (cp[k] != '"')
        continue;
      // The third quote ends the copy of the first lines, so the codes begin right after it.
      if (++quotes == 3)
        c_.codes_begin = k + 1;
    }
    // The count is tested first, so an empty literal never reaches the index literal_end - 1. More
    // than four quotes pass here; CheckCharacters reports the extra ones where they stand.
    if (quotes < 4 || cp[literal_end - 1] != '"') {
      *err = Where(text_, p_.source.open_quote) + "the literal of N holds " +
             std::to_string(quotes) + " double quotes and " +
             (literal_end && cp[literal_end - 1] == '"' ? "" : "does not ") +
             "end with one; a source of this kind has the three of its first "
             "lines, then the codes and the caption, then one";
      return false;
    }
    c_.quote = literal_end - 1;
    return true;
  }

  bool RunLayouts(std::string* err) {
    for (size_t k = 0; k < 3; ++k) {
      const size_t start = ProbeValue(p_, kDialects[k]);
      Layout& layout = c_.layouts[k];
      std::string why;
      // The start is tested first, so RunLayout is not called with a position past the end; the
      // reason then stays empty and is filled in below.
      const bool ran = start < p_.compacted.size() &&
                       RunLayout(p_.compacted, start, &layout, &why);
      if (!ran && !layout.steps.empty() && layout.steps.back().replaced) {
        // A row break the program cannot continue: a fault of the rows in
        // the literal, and the end of what can be said of this picture.
        complete_[k] = start_ok_[k] = false;
        // Only the steps taken so far are needed. Run later skips this picture because its start
        // flag is cleared, so its rows are not reported twice.
        CheckLiteralRows(k);
        layout.text += '\n';
        continue;
      }
      if (!ran) {
        if (why.empty())
          why = "the probe value " + std::to_string(start) +
                " lies past the end of the text";
        *err = Where(text_, ProbeAt(k)) + Picture(k) + ": " + why;
        return false;
      }
      // The layout lacks the newline that ends the printed text. CheckLimitAndSplice takes this
      // one off again when it counts characters.
      layout.text += '\n';
    }
    return true;
  }

  size_t ProbeAt(size_t k) const {
    return p_.source.main_at[p_.probe.offset[k]];
  }

  // The caption starts after the last code any picture reads, at the first
  // place where the stored text leaves white space.
  void FindCaption() {
    // One past the last code read. A picture whose layout broke off has no true end and is left
    // out.
    size_t end = c_.codes_begin;
    for (size_t k = 0; k < 3; ++k)
      if (complete_[k])
        end = std::max(end, c_.layouts[k].steps.back().code + 1);
    const std::string stored = p_.source.Stored();
    // Holds one entry for each character that is not a space, so its index is a compacted
    // position. The text "ab  c" gives false, false, true.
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
    // Codes may have been read past the closing quote; the limit keeps the caption inside the
    // literal.
    c_.caption_begin = std::min(end, c_.quote);
    // If the codes end before position 900 and the first gap stands before 904, the caption begins
    // at 904, and 900 to 903 still count as codes. Without a gap it begins at 900.
    for (size_t k = c_.caption_begin; k < c_.quote; ++k) {
      if (gap_before[k]) {
        c_.caption_begin = k;
        break;
      }
    }
  }

  // The file's own first lines, and the copy of them that opens the literal.
  void CheckPreamble() {
    const Source& s = p_.source;
    const std::string& line = s.define_line;
    // Looks at the line as written, since the comparison further down removes spaces and could not
    // see one between q and its parenthesis.
    size_t k = kDefineWord.size();
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t'))
      ++k;
    if (k + 1 < line.size() && line[k] == 'q' && line[k + 1] != '(')
      Add(s.define_at + k + 1, Rule::kSecondRow,
          "white space between q and ( makes q a macro without parameters");
    // C++11 reads R"()" as one raw string, which is empty, while C++98 reads the name R and then a
    // string of two characters. A space after R would make both read it the second way.
    if (line.find("R\"()\"") == std::string::npos)
      Add(s.define_at, Rule::kSecondRow,
          "the definition of q does not write R\"()\" together; d would not "
          "tell C++11 from C++98");
    const std::string file_head = RemoveSpaces(StoredPreamble(s));
    const std::string lit_head = p_.compacted.substr(0, c_.codes_begin);
    if (file_head != lit_head) {
      // Stops at the first difference, or at the end of the shorter text when one begins with the
      // other; the excerpt of the shorter one is then empty. The fault points at the copy in the
      // literal, because the compacted text starts with it.
      size_t at = 0;
      while (at < file_head.size() && at < lit_head.size() &&
             file_head[at] == lit_head[at])
        ++at;
      Add(At(at), Rule::kPreamble,
          "the literal does not repeat the program's first lines: it has " +
              Quoted(lit_head.substr(at, 12)) + " where they have " +
              Quoted(file_head.substr(at, 12)));
    }
  }

  // What the stored text may hold: every character 32 to 126, no backslash
  // anywhere, no double quote among the codes, the caption or main, no comma
  // in the caption or main.
  void CheckCharacters() {
    const std::string& cp = p_.compacted;
    const size_t main_begin = c_.quote + 1;
    for (size_t k = 0; k + 1 < cp.size(); ++k) {
      const char ch = cp[k];
      const unsigned char u = static_cast<unsigned char>(ch);
      const bool bad_anywhere = ch == '\\' || u < 32 || u > 126;
      const bool in_text = k >= c_.codes_begin && k != c_.quote;
      // A comma is allowed in the first lines and among the codes, but not from the caption on.
      // The quote that closes the literal is the one double quote accepted after the first lines.
      const bool bad_here =
          bad_anywhere || (in_text && ch == '"') ||
          (ch == ',' &&
           (k >= main_begin || (k >= c_.caption_begin && k < c_.quote)));
      if (!bad_here)
        continue;
      std::string where;
      Rule rule = Rule::kPlainText;
      // The regions are tested from left to right, so each test needs just its upper bound.
      if (k < c_.codes_begin) {
        where = "the first lines in the literal";
        rule = Rule::kAlphabet;
      } else if (k < c_.caption_begin) {
        where = "the codes of " + Picture(PictureOf(k));
        rule = Rule::kAlphabet;
      } else if (k < c_.quote) {
        where = "the caption";
      } else {
        where = "the text of main";
      }
      Add(At(k), rule, Shown(ch) + " in " + where);
    }
  }

  size_t PictureOf(size_t pos) const {
    size_t k = 0;
    // Takes the last picture that starts at or before the position: with starts 60, 400 and 900,
    // position 500 belongs to the second. A start not beyond the first picture's is ignored, as it
    // would claim that picture's codes.
    for (size_t j = 1; j < 3; ++j)
      if (pos >= p_.probe.value[j] && p_.probe.value[j] > p_.probe.value[0])
        k = j;
    return k;
  }

  void CheckTrigraphs() {
    const std::string& cp = p_.compacted;
    // Works on the text without spaces, so marks kept apart by spaces in the file count too, since
    // a layout could bring them together. Three in a row give two faults.
    for (size_t k = 0; k + 1 < cp.size(); ++k)
      if (cp[k] == '?' && cp[k + 1] == '?')
        Add(At(k), Rule::kTrigraph,
            "two question marks side by side could form a trigraph");
  }

  // Picture 1 starts at the first code; each of pictures 1 and 2 ends where
  // the next begins.
  void CheckProbeAndSlots() {
    const ProbeSite& probe = p_.probe;
    // A picture that broke off was reported by RunLayouts and is not blamed again for its start.
    if (probe.value[0] != c_.codes_begin && complete_[0]) {
      Add(ProbeAt(0), Rule::kProbe,
          "the probe value for c is " + std::to_string(probe.value[0]) +
              ", but picture 1 begins at " + std::to_string(c_.codes_begin) +
              ", right after the first lines");
      start_ok_[0] = false;
    }
    for (size_t k = 0; k < 2; ++k) {
      if (!complete_[k])
        continue;
      const size_t next = probe.value[k + 1];
      // One past the last code read: a picture that starts at 61 and reads 300 codes ends at 361,
      // which must be where the next one starts.
      const size_t end = probe.value[k] + c_.layouts[k].stats.codes_read;
      // The next start lies among the codes this picture read, so it ran on too far. With a start
      // of 361 and an end of 366 it read 5 codes too many. The next picture's start is not
      // doubted, and its rows are still checked.
      if (end > next && next > probe.value[k]) {
        // A code offers as many slots as it lies above kTextBase, and none when it lies at or
        // below it.
        size_t offered = 0;
        for (size_t j = probe.value[k]; j < next; ++j)
          offered += std::max(static_cast<int>(p_.compacted[j]) - kTextBase, 0);
        Add(At(next - 1), Rule::kSlots,
            Picture(k) + " reads " + std::to_string(end - next) +
                " codes past its last one, into " + Picture(k + 1) +
                ": its own codes offer " + std::to_string(offered) +
                " text slots, too few for the text");
      } else if (end != next) {
        // Either codes are left over before the next start, or that start does not lie past this
        // picture's own. The next picture is then skipped by the row and token checks, whose
        // findings would only follow from the wrong start.
        Add(ProbeAt(k + 1), Rule::kProbe,
            "the probe value for " +
                std::string(DialectName(kDialects[k + 1])) + " is " +
                std::to_string(next) + ", but " + Picture(k) + " ends at " +
                std::to_string(end - 1) + ": " + Picture(k + 1) +
                " begins at " + std::to_string(end));
        start_ok_[k + 1] = false;
      }
    }
  }

  void CheckRows(size_t k) {
    const std::string& t = c_.layouts[k].text;
    const size_t nl1 = t.find('\n');
    // Passes npos on, because npos + 1 would wrap to 0 and find the first newline again.
    const size_t nl2 = nl1 == std::string::npos ? nl1 : t.find('\n', nl1 + 1);
    if (nl2 == std::string::npos)
      return;  // too short a text cannot hold the rest either
    size_t b = 0;
    while (b < nl1 && t[b] == ' ')
      ++b;
    std::string_view row1(t.data() + b, nl1 - b);
    if (row1 != kInclude) {
      // Finds the first wrong character, so that the fault points at its code. For a row of two
      // spaces and #include<stdo.h>, b is 2 and at becomes 12, which is output offset 14. Spaces
      // at the end of the row are a fault too.
      size_t at = 0;
      while (at < row1.size() && at < kInclude.size() &&
             row1[at] == kInclude[at])
        ++at;
      Add(CodeAt(k, b + at), Rule::kFirstRow,
          "row 1 of " + Picture(k) + " reads " + Quoted(row1) +
              "; it must hold #include<stdio.h> alone");
    }
    b = nl1 + 1;
    while (b < nl2 && t[b] == ' ')
      ++b;
    std::string_view row2(t.data() + b, nl2 - b);
    const size_t word = kDefineWord.size();
    size_t rest = word;
    while (rest < row2.size() && row2[rest] == ' ')
      ++rest;
    std::string why;
    size_t at = b;
    // The order matters: a row shorter than #define is caught here, before substr(rest) could
    // throw for a position past its end.
    if (row2.substr(0, word) != kDefineWord) {
      why = "does not begin with #define";
    } else if (rest == word) {
      why = "has no space after #define";
      at = b + word;
    } else if (row2.substr(rest) != kDefineRest) {
      size_t j = 0;
      const std::string_view got = row2.substr(rest);
      while (j < got.size() && j < kDefineRest.size() &&
             got[j] == kDefineRest[j])
        ++j;
      at = b + rest + j;
      why = "breaks " + Quoted(kDefineRest) + ": it reads " + Quoted(got);
    }
    if (!why.empty())
      Add(CodeAt(k, at), Rule::kSecondRow,
          "row 2 of " + Picture(k) + " " + why +
              "; it must be #define, spaces, then " + Quoted(kDefineRest) +
              " unbroken");
  }

  void CheckLiteralRows(size_t k) {
    for (const Step& s : c_.layouts[k].steps) {
      // Zero means that the step replaced no character by a row break. Of the other values, the
      // three named below are faults, and the rest are breaks after a text character, which are
      // allowed.
      if (!s.replaced)
        continue;
      std::string what;
      if (s.replaced == '"')
        what = "ends on a double quote inside the literal";
      else if (s.replaced == ' ')
        what = "ends in spaces inside the literal";
      else if (s.replaced == '\n')
        what = "is empty inside the literal";
      else
        continue;
      Add(At(s.code), Rule::kLiteralRows,
          RowName(k, s.out_begin) + " " + what +
              "; the row break must follow a text character");
    }
  }

  void CheckLimitAndSplice(size_t k) {
    const Layout& l = c_.layouts[k];
    const size_t printed = l.text.size() - 1;
    // Exactly kOutputLimit characters are allowed. Offsets count from 0, so the offset
    // kOutputLimit is the first character too many.
    if (printed > kOutputLimit)
      Add(CodeAt(k, kOutputLimit), Rule::kLimit,
          Picture(k) + " prints " + std::to_string(printed) +
              " characters, more than " + std::to_string(kOutputLimit) +
              "; the limit falls in " + RowName(k, kOutputLimit));
    const size_t last = l.steps.back().code;
    // At least three characters must lie between the last code and the quote. With the quote at
    // 1000, a last code at 996 leaves three and passes, and one at 997 leaves two and fails. The
    // first test keeps the unsigned subtraction from wrapping.
    if (last < c_.quote && c_.quote - last - 1 < 3)
      Add(At(last), Rule::kSplice,
          Picture(k) + " reads codes up to " +
              std::to_string(c_.quote - last - 1) +
              " characters before the double quote after the caption; the "
              "macro-call splice overwrites the three before it while the "
              "codes are still read");
    else if (last >= c_.quote)
      Add(At(last), Rule::kSplice,
          Picture(k) + " reads codes past the caption, into the text of main");
  }

  // Outside the literal each picture must print the file's own tokens.
  void CheckTokens() {
    const Source& s = p_.source;
    std::string err;
    Spelled head, tail;
    // The literal is left out, since its rows differ between pictures. If the file's own tokens
    // cannot be read, there is nothing to compare with and the check ends.
    if (!Spell(text_.substr(0, s.open_quote), 0, &head, &err) ||
        !Spell(text_.substr(s.close_quote + 1), s.close_quote + 1, &tail,
               &err)) {
      Add(0, Rule::kTokens, err);
      return;
    }
    // C++11 takes a name right after a closing quote as the suffix of a user-defined literal.
    if (s.close_quote + 1 < text_.size() && !IsWhite(text_[s.close_quote + 1]))
      Add(s.close_quote + 1, Rule::kTokens,
          "nothing stands between the literal's closing quote and q; C++11 "
          "reads them as one token");
    struct Miss {
      bool found = false;
      bool in_tail = false;
      // Counted within the part before or after the literal, so two misses match only if in_tail
      // agrees as well.
      size_t index = 0;
      std::string spelled;
      size_t out = 0;
      std::string what;
    };
    // Misses are gathered before they are reported, so that one cause shared by the three pictures
    // gives one fault in the file and not three.
    std::array<Miss, 3> misses;
    for (size_t k = 0; k < 3; ++k) {
      if (!start_ok_[k])
        continue;
      const std::string& t = c_.layouts[k].text;
      size_t open, close;
      FindLiteral(t, &open, &close);
      if (close == std::string::npos)
        continue;  // the literal rows are at fault, and reported
      if (close + 1 < t.size() && !IsWhite(t[close + 1]))
        Add(CodeAt(k, close), Rule::kTokens,
            RowName(k, close) +
                " writes q right after the literal's closing quote; C++11 "
                "reads them as one token");
      for (int part = 0; part < 2; ++part) {
        Spelled got;
        const size_t from = part ? close + 1 : 0;
        const size_t to = part ? t.size() : open;
        if (!Spell(std::string_view(t).substr(from, to - from), from, &got,
                   &err))
          continue;
        const Spelled& want = part ? tail : head;
        // Counts the leading tokens that agree; the part is right when both lists end there.
        size_t j = 0;
        while (j < got.words.size() && j < want.words.size() &&
               got.words[j] == want.words[j])
          ++j;
        if (j == got.words.size() && j == want.words.size())
          continue;
        Miss& m = misses[k];
        m.found = true;
        m.in_tail = part;
        m.index = j;
        m.spelled = j < got.words.size() ? std::string(got.words[j]) : "";
        const std::string_view g = j < got.words.size() ? got.words[j] : "";
        const std::string_view w = j < want.words.size() ? want.words[j] : "";
        if (g.size() < w.size() && w.substr(0, g.size()) == g) {
          m.out = got.at[j] + g.size();
          m.what = "breaks the token " + Quoted(w) + " after " + Quoted(g);
        } else if (w.size() < g.size() && g.substr(0, w.size()) == w) {
          m.out = got.at[j] + w.size();
          m.what = "joins " + Quoted(w) + " and what follows into " +
                   Quoted(g) + " with nothing between them";
        } else {
          m.out = j < got.at.size() ? got.at[j] : t.size() - 1;
          m.what = "prints " + Quoted(g) + " where the source has " + Quoted(w);
        }
        // A picture has room for one miss, so after one before the literal the part behind it is
        // not compared.
        break;
      }
    }
    // When every picture parts from the file at the same token in the same
    // way, it is the file that breaks the program's tokens.
    if (misses[0].found && start_ok_ == std::array<bool, 3>{true, true, true}) {
      bool same = true;
      for (size_t k = 1; k < 3; ++k)
        same = same && misses[k].found &&
               misses[k].in_tail == misses[0].in_tail &&
               misses[k].index == misses[0].index &&
               misses[k].spelled == misses[0].spelled;
      const Spelled& want = misses[0].in_tail ? tail : head;
      // If the file has run out of tokens there, it has no place to point at, and the pictures are
      // reported one by one below.
      if (same && misses[0].index < want.words.size()) {
        Add(want.at[misses[0].index], Rule::kTokens,
            "the source writes " + Quoted(want.words[misses[0].index]) +
                " where every picture prints " + Quoted(misses[0].spelled) +
                "; white space here splits or joins a token");
        return;
      }
    }
    for (size_t k = 0; k < 3; ++k)
      if (misses[k].found)
        Add(CodeAt(k, misses[k].out), Rule::kTokens,
            RowName(k, misses[k].out) + " " + misses[k].what);
  }

  // Each printed text read again holds the same compacted text, so it
  // prints itself in its own dialect and the other pictures in the others.
  void CheckFixedPoint() {
    for (size_t k = 0; k < 3; ++k) {
      Program again;
      std::string err;
      if (!LoadProgram(c_.layouts[k].text, &again, &err)) {
        Add(0, Rule::kFixedPoint,
            "the text " + Picture(k) + " prints does not read back: " + err);
        continue;
      }
      // Equal compacted texts differ in spacing alone, so the printed text holds the same program.
      if (again.compacted != p_.compacted) {
        Add(0, Rule::kFixedPoint,
            "the text " + Picture(k) + " prints holds another program; " +
                FirstDifference(p_.compacted, again.compacted, "source",
                                "printed"));
        continue;
      }
      // Lays out the text just read in each dialect and compares it with the layout made from the
      // source, which ties the three pictures to one another.
      for (size_t d = 0; d < 3; ++d) {
        Layout next;
        if (!Predict(again, kDialects[d], &next, &err)) {
          Add(0, Rule::kFixedPoint,
              "the text " + Picture(k) + " prints, built as " +
                  DialectName(kDialects[d]) + ", runs off its text: " + err);
          continue;
        }
        const std::string diff = FirstDifference(c_.layouts[d].text, next.text,
                                                 "expected", "printed");
        if (!diff.empty())
          Add(0, Rule::kFixedPoint,
              "the text " + Picture(k) + " prints, built as " +
                  DialectName(kDialects[d]) + ", does not print " + Picture(d) +
                  "; " + diff);
      }
    }
  }

  std::string_view text_;
  Checked& c_;
  // Another name for c_.program, so what is loaded becomes part of the caller's result.
  Program& p_;
  // A picture starts where it should; its layout ran to the end of the text.
  std::array<bool, 3> start_ok_{true, true, true};
  // Cleared in RunLayouts alone, whereas start_ok_ is also cleared by a wrong probe value.
  std::array<bool, 3> complete_{true, true, true};
};

}  // namespace

// True says that the text could be checked, not that it passed: the caller must look at the
// faults. After false, the result may be partly filled.
bool CheckSource(std::string_view text, Checked* checked, std::string* err) {
  *checked = Checked();
  return Checker(text, checked).Run(err);
}

}  // namespace portrait
