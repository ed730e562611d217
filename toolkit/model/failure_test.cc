/*
 * Checks the kind and offset each maker sets, kNoPlace when no offset is given, and the word for
 * each kind.
 */
#include "model/failure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace portrait {
namespace {

TEST(Failure, EachMakerGivesItsKind) {
  const struct {
    Failure failure;
    FailureKind kind;
    size_t offset;
  } cases[] = {
      {InputFailure("unreadable"), FailureKind::kInput, kNoPlace},
      {InputFailure("here", 7), FailureKind::kInput, 7},
      {RuleFailure("broken", 3), FailureKind::kRule, 3},
      {InternalFailure("lost"), FailureKind::kInternal, kNoPlace},
  };
  for (const auto& c : cases) {
    // The message tells which row failed, since all rows share these two checks.
    EXPECT_EQ(c.failure.kind, c.kind) << c.failure.message;
    EXPECT_EQ(c.failure.offset, c.offset) << c.failure.message;
  }
}

// The page tells the kinds apart by these words alone.
TEST(Failure, KindsHaveWordsOfTheirOwn) {
  // A set drops duplicates, so two kinds sharing a word would leave fewer than three entries and
  // fail the comparison.
  const std::set<std::string> words = {FailureKindName(FailureKind::kInput),
                                       FailureKindName(FailureKind::kRule),
                                       FailureKindName(FailureKind::kInternal)};
  EXPECT_EQ(words, (std::set<std::string>{"input", "rule", "internal"}));
}

}  // namespace
}  // namespace portrait
