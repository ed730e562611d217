/*
 * Checks that each table entry's index equals its rule's enum value.
 */
#include "rules.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Rules, TheTableFollowsTheEnum) {
  for (size_t k = 0; k < Rules().size(); ++k)
    EXPECT_EQ(static_cast<size_t>(Rules()[k].rule), k);
}

}  // namespace
}  // namespace portrait
