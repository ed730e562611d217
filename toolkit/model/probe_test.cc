/*
 * Checks that FindProbe reads the same values under different spacing and refuses near misses,
 * that WithProbeValues changes only the values, and that dialect names survive a round trip
 * through ParseDialect.
 */
#include "model/probe.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Probe, FindsTheValuesHoweverSpaced) {
  for (const char* text :
       {"s=N+(sizeof('y')>1?77:*d?438:1042);",
        "s = N + (sizeof ( 'y' ) > 1 ? 77 : *d ? 438 : 1042);"}) {
    ProbeSite site;
    std::string err;
    ASSERT_TRUE(FindProbe(text, &site, &err)) << err;
    EXPECT_EQ(site.value, (std::array<size_t, kPictures>{77, 438, 1042}))
        << text;
  }
}

TEST(Probe, ReplacesTheValues) {
  const std::string text = "x(sizeof('y')>1?77:*d?438:1042);";
  ProbeSite site;
  std::string err;
  ASSERT_TRUE(FindProbe(text, &site, &err));
  // 438 and 1042 shrink to 99 and 100, so stepping by the new lengths would leave old digits
  // behind.
  EXPECT_EQ(WithProbeValues(text, site, {77, 99, 100}),
            "x(sizeof('y')>1?77:*d?99:100);");
}

TEST(Probe, RefusesOtherForms) {
  ProbeSite site;
  std::string err;
  // Each text breaks the form once: a letter as C, another character constant, a leading zero.
  EXPECT_FALSE(FindProbe("sizeof('y')>1?77:*d?438:x", &site, &err));
  EXPECT_FALSE(FindProbe("sizeof('z')>1?77:*d?438:1042", &site, &err));
  EXPECT_FALSE(FindProbe("sizeof('y')>1?077:*d?438:1042", &site, &err));
}

TEST(Probe, DialectNames) {
  for (Dialect d : kDialects) {
    Dialect parsed;
    ASSERT_TRUE(ParseDialect(DialectName(d), &parsed));
    EXPECT_EQ(parsed, d);
  }
  Dialect parsed;
  EXPECT_FALSE(ParseDialect("c++17", &parsed));
}

}  // namespace
}  // namespace portrait
