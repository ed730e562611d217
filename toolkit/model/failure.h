// The one shape a failure takes across the layers: what kind it is, what
// went wrong, and, when it is about a place in a text, where.
#ifndef PORTRAIT_MODEL_FAILURE_H_
#define PORTRAIT_MODEL_FAILURE_H_

#include <cstddef>
#include <string>

namespace portrait {

/// An offset that names no place: the message is about the whole file.
constexpr size_t kNoPlace = static_cast<size_t>(-1);

/// What a failure says of the work: each kind is one exit status of the
/// command and one word of the page.
enum class FailureKind {
  kInput,     ///< an input cannot be read or an option is refused
  kRule,      ///< inputs were read, but what was asked breaks a rule
  kInternal,  ///< the toolkit itself went wrong
};

/// Why something failed: its kind, its message, and the byte offset in the
/// text it is about (kNoPlace when it is about the whole text, or none).
/// Once the file that text came from is known (Placed, in location.h), the
/// failure names it, with the offset as a row and a column.
struct Failure {
  FailureKind kind = FailureKind::kInput;
  std::string message;
  size_t offset = kNoPlace;
  std::string file;   ///< the file it is about, once placed; empty for none
  size_t row = 0;     ///< the offset's row in `file`, from 1; 0 for none
  size_t column = 0;  ///< the offset's column, from 1, counted in bytes
};

/// A failure of bad input, at `offset` when given.
Failure InputFailure(std::string message, size_t offset = kNoPlace);

/// A failure of a broken rule, at `offset` when given.
Failure RuleFailure(std::string message, size_t offset = kNoPlace);

/// A failure of the toolkit itself.
Failure InternalFailure(std::string message);

/// The word for `kind` that the page reads: "input", "rule" or "internal".
const char* FailureKindName(FailureKind kind);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_FAILURE_H_
