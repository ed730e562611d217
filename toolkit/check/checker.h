// Checking a portrait source text without a compiler: every rule of the
// table, for each of the three pictures.
#ifndef PORTRAIT_CHECK_CHECKER_H_
#define PORTRAIT_CHECK_CHECKER_H_

#include <string>
#include <string_view>
#include <vector>

#include "check/analysis.h"
#include "check/rules.h"
#include "model/location.h"

namespace portrait {

/// A text analysed and judged by every rule.
struct Checked : Analysis {
  std::vector<Fault> faults;  ///< by stage, then in the order of the table
};

/// Reads and checks `text`, which must outlive `checked`. Returns false, with
/// the place and the reason, when it is not a source of this kind or a build
/// would run off its text; otherwise true, with every fault found in
/// `checked->faults`.
[[nodiscard]] bool CheckSource(std::string_view text, Checked* checked,
                               Failure* failure);

/// One line per fault, the way compilers write them:
/// "FILE:ROW:COL: RULE: what was found".
std::string FormatFaults(std::string_view file, std::string_view text,
                         const std::vector<Fault>& faults);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_CHECKER_H_
