// The rules a source text of this kind keeps, in one table: each rule's
// number, name, summary and check.
#ifndef PORTRAIT_CHECK_RULES_H_
#define PORTRAIT_CHECK_RULES_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/analysis.h"

namespace portrait {

/// The rules, in the order of the table.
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
  kMainText,     ///< main is the layout loop the model knows
  kFixedPoint,   ///< each printed text holds the same program again
};

/// One rule that does not hold, at a byte offset of the text checked.
struct Fault {
  size_t offset = 0;
  Rule rule = Rule::kFixedPoint;
  std::string what;
};

/// When a rule's check runs.
enum class Stage {
  kText,      ///< always; a fault here means the builds see another text
  kCodes,     ///< always: where the pictures stand in the codes
  kPictures,  ///< when no kText rule failed: each picture's layout
  kWhole,     ///< when nothing else failed: the printed texts read again
};

/// Looks at an analysed text and adds the faults it finds.
using RuleCheck = void (*)(const Analysis& analysis, std::vector<Fault>* out);

/// One entry of the table.
struct RuleInfo {
  Rule rule;
  int number;           ///< 1 to 7 for the picture rules, 0 for the others
  const char* name;     ///< "rows in the literal", "code alphabet", ...
  const char* summary;  ///< what holds when the rule holds, one line
  Stage stage;
  RuleCheck check;
};

/// Every rule, in the order of the enum.
std::span<const RuleInfo> Rules();

/// The entry of `rule`.
const RuleInfo& InfoOf(Rule rule);

/// "rule 4 (rows in the literal)", "code alphabet", ...
std::string RuleName(Rule rule);

/// The table for people: one line a rule, "NAME: summary".
std::string RulesHelp();

/// The first character of `text` that cannot stand in the literal and in a
/// macro argument (a double quote, a backslash, a byte outside 32 to 126,
/// or a comma unless `comma_allowed`), or npos.
size_t FindUnquotable(std::string_view text, bool comma_allowed);

/// The first of two question marks side by side in `text` from `from` on,
/// or npos.
size_t FindTrigraph(std::string_view text, size_t from);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_RULES_H_
