// Reading targets from a file of the shape `stats --json` prints: every
// refusal placed by its JSON pointer, or by its row and column where the
// text is not JSON.
#ifndef PORTRAIT_MAKE_TARGETS_FILE_H_
#define PORTRAIT_MAKE_TARGETS_FILE_H_

#include <string>
#include <string_view>

#include "make/targets.h"

namespace portrait {

/// Parses targets from JSON text; `name` names the file in messages. A
/// syntax error reads "NAME:ROW:COL: what"; any other "NAME: /json/pointer:
/// what". Numbers are whole, from 0 to kMaxTarget.
[[nodiscard]] bool ParseTargets(std::string_view json, const std::string& name,
                                Targets* targets, std::string* err);

/// Reads and parses the targets file at `path`.
[[nodiscard]] bool LoadTargets(const std::string& path, Targets* targets,
                               std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_TARGETS_FILE_H_
