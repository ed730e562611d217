// Rule 3: outside the literal, each picture prints the file's own tokens.
// Each printed text is lexed on its own and its tokens compared with the
// file's, independently of how the fitter plans its breaks.
#ifndef PORTRAIT_CHECK_TOKEN_RULE_H_
#define PORTRAIT_CHECK_TOKEN_RULE_H_

#include <vector>

#include "check/analysis.h"
#include "check/rules.h"

namespace portrait {

/// Adds a fault for each picture whose tokens outside the literal differ
/// from the file's, or one for the file when all three differ alike.
void CheckTokens(const Analysis& analysis, std::vector<Fault>* out);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_TOKEN_RULE_H_
