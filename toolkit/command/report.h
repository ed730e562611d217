// What every verb shares: its exit codes, how it speaks on standard error,
// and how it writes to standard output and reads its inputs.
#ifndef PORTRAIT_COMMAND_REPORT_H_
#define PORTRAIT_COMMAND_REPORT_H_

#include <string>
#include <string_view>

#include "model/location.h"

namespace portrait {

/// Exit codes: a rule could not be met, or input could not be read at all.
constexpr int kExitRule = 1;
constexpr int kExitInput = 2;

/// Says `message` on standard error, under the tool's name.
void Complain(const std::string& message);

/// Says `diagnostic` about `file` on standard error, FILE:ROW:COL: first.
void ComplainAt(const std::string& file, std::string_view text,
                const Diagnostic& diagnostic);

/// Writes `text` to standard output in full; says why and returns false
/// when it cannot.
[[nodiscard]] bool WriteOut(std::string_view text);

/// Reads `path` into `text`; says why on standard error when it cannot.
[[nodiscard]] bool ReadInput(const std::string& path, std::string* text);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_REPORT_H_
