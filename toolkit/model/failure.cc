#include "model/failure.h"

#include <utility>

namespace portrait {

Failure InputFailure(std::string message, size_t offset) {
  return Failure{FailureKind::kInput, std::move(message), offset};
}

Failure RuleFailure(std::string message, size_t offset) {
  return Failure{FailureKind::kRule, std::move(message), offset};
}

Failure InternalFailure(std::string message) {
  return Failure{FailureKind::kInternal, std::move(message), kNoPlace};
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
  return "internal";
}

}  // namespace portrait
