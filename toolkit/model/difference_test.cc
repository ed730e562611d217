/*
 * Pins the exact wording, padding and column counts of the difference report, and the escapes used
 * in it.
 */
#include "model/difference.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Difference, EqualTextsHaveNone) {
  EXPECT_EQ(FirstDifference("ab\ncd\n", "ab\ncd\n"), "");
  EXPECT_EQ(FirstDifference("", ""), "");
}

TEST(Difference, ShowsTheFirstDifferingRowWithLineEndsVisible) {
  EXPECT_EQ(FirstDifference("ab\r\ncd\r\n", "ab\ncd\n"),
            "first difference at row 1, column 3:\n"
            "  expected: \"ab\\r\\n\"\n"
            "  actual:   \"ab\\n\"");
  // Columns count raw characters, not escaped ones: the quote is column 3, so c against d is 4.
  EXPECT_EQ(FirstDifference("x\nab\"c\n", "x\nab\"d", "model", "c"),
            "first difference at row 2, column 4:\n"
            "  model: \"ab\\\"c\\n\"\n"
            "  c:     \"ab\\\"d\"");
}

TEST(Difference, OneTextEndsFirst) {
  // The shared newline closes row 1, leaving the shorter text no row 2 to quote.
  EXPECT_EQ(FirstDifference("ab\n", "ab\nc"),
            "first difference at row 2, column 1:\n"
            "  expected: (end of text)\n"
            "  actual:   \"c\"");
}

TEST(Difference, VisibleControlBytes) {
  EXPECT_EQ(Visible(std::string("a\tb\\\x01\x7f", 6)), "a\\tb\\\\\\x01\\x7f");
}

}  // namespace
}  // namespace portrait
