#include "model/compaction.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Compaction, RemovesOnlySpacesAndClosesWithParenthesis) {
  EXPECT_EQ(Compact("#define q(R,b) #b,d[]=R\"()\";b"),
            "#defineq(R,b)#b,d[]=R\"()\";b)");
  // Tabs and other characters stay; only 32 goes.
  EXPECT_EQ(Compact("a\tb  c"), "a\tbc)");
  EXPECT_EQ(Compact(""), ")");
}

TEST(Compaction, SpacingDoesNotMatter) {
  EXPECT_EQ(Compact("int main ( ) { }"), Compact("int   main(){}"));
}

}  // namespace
}  // namespace portrait
