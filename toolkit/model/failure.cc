/*
 * Builds failures of each kind, not yet placed in a file, and gives each kind its fixed word.
 */
#include "model/failure.h"

#include <utility>

namespace portrait {

Failure InputFailure(std::string message, size_t offset) {
  return Failure{FailureKind::kInput, std::move(message), offset, {}, 0, 0};
}

Failure RuleFailure(std::string message, size_t offset) {
  return Failure{FailureKind::kRule, std::move(message), offset, {}, 0, 0};
}

Failure InternalFailure(std::string message) {
  return Failure{
      FailureKind::kInternal, std::move(message), kNoPlace, {}, 0, 0};
}

const char* FailureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::kInput:
      return "input";
    case FailureKind::kRule:
      return "rule";
    case FailureKind::kInternal:
      return "internal";
  }
  // Reached only by a value outside the enumerators; with no default above, compilers can warn
  // when a new kind lacks a case.
  return "internal";
}

}  // namespace portrait
