// Checking a portrait source text without a compiler: the picture rules for
// each of the three pictures, the code alphabet, the output limit, the probe
// values, and the fixed point and closure on the model.
#ifndef PORTRAIT_FORGE_CHECKER_H_
#define PORTRAIT_FORGE_CHECKER_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter.h"
#include "model.h"

namespace portrait {

/// The rules a source text of this kind keeps.
enum class Rule {
  kFirstRow,     ///< 1: the first row is #include<stdio.h>
  kSecondRow,    ///< 2: the second row is the definition of q, unbroken
  kTokens,       ///< 3: outside the literal, gaps fall between tokens only
  kLiteralRows,  ///< 4: rows inside the literal end on a text character
  kSlots,        ///< 5: a picture's own codes hold the whole text
  kSplice,       ///< 6: room for the macro-call splice after the codes read
  kTrigraph,     ///< 7: no two question marks side by side
  kAlphabet,     ///< codes and stored text use only the allowed characters
  kLimit,        ///< a picture prints at most kOutputLimit characters
  kPlainText,    ///< the caption and main hold no quote, backslash or comma
  kProbe,        ///< the probe values are the pictures' positions
  kPreamble,     ///< the literal repeats the program's first lines
  kFixedPoint,   ///< each printed text holds the same program again
};

/// "rule 4 (rows in the literal)", "code alphabet", ...
const char* RuleName(Rule rule);

/// One rule that does not hold, at a byte offset of the text checked.
struct Fault {
  size_t offset = 0;
  Rule rule = Rule::kFixedPoint;
  std::string what;
};

/// Everything the checker learnt of a text.
struct Checked {
  Program program;
  std::array<Layout, 3> layouts;  ///< what each build prints, newline added
  size_t codes_begin = 0;         ///< compacted position of the first code
  size_t caption_begin = 0;       ///< where the caption starts
  size_t quote = 0;               ///< the double quote after the caption
  std::vector<Fault> faults;      ///< in the order found
};

/// Reads and checks `text`. Returns false, with "ROW:COL: reason" in `err`,
/// when it is not a source of this kind or a build would run off its text;
/// otherwise true, with every fault found in `checked->faults`.
bool CheckSource(std::string_view text, Checked* checked, std::string* err);

/// One line per fault, the way compilers write them:
/// "FILE:ROW:COL: RULE: what was found".
std::string FormatFaults(std::string_view file, std::string_view text,
                         const std::vector<Fault>& faults);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_CHECKER_H_
