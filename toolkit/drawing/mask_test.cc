#include "drawing/mask.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Mask, RowsOfRuns) {
  Mask mask;
  std::string err;
  ASSERT_TRUE(ParseMask("  ##  #\r\nx\n\n   \n", "m.txt", &mask, &err)) << err;
  ASSERT_EQ(mask.rows.size(), 2u);  // blank rows at the end are dropped
  ASSERT_EQ(mask.rows[0].size(), 2u);
  EXPECT_EQ(mask.rows[0][0].column, 2u);
  EXPECT_EQ(mask.rows[0][0].length, 2u);
  EXPECT_EQ(mask.rows[0][1].column, 6u);
  EXPECT_EQ(mask.rows[1][0].length, 1u);  // any non-space character is a cell
  EXPECT_EQ(mask.Cells(), 4u);
  EXPECT_EQ(mask.Width(), 7u);
}

TEST(Mask, PlainAsciiRowsReadAsTheCharacterByCharacterReadingDoes) {
  // Plain ASCII with LF line ends is read by its spaces alone; with CR LF
  // line ends the same rows are read character by character.
  const std::string plain =
      "   ##  #\n\n#   x# \n \n  ##########    ##\n    \n\n#";
  std::string crlf;
  for (const char c : plain)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Mask fast, slow;
  std::string err;
  ASSERT_TRUE(ParseMask(plain, "m.txt", &fast, &err)) << err;
  ASSERT_TRUE(ParseMask(crlf, "m.txt", &slow, &err)) << err;
  EXPECT_EQ(fast.rows, slow.rows);
  ASSERT_EQ(fast.rows.size(), 8u);
  EXPECT_EQ(fast.rows[0], (std::vector<portrait::Run>{{3, 2}, {7, 1}}));
  EXPECT_EQ(fast.rows[2], (std::vector<portrait::Run>{{0, 1}, {4, 2}}));
  EXPECT_EQ(fast.rows[4], (std::vector<portrait::Run>{{2, 10}, {16, 2}}));
  EXPECT_EQ(fast.rows[7], (std::vector<portrait::Run>{{0, 1}}));
  EXPECT_FALSE(ParseMask("  \n \n", "m.txt", &fast, &err));
  EXPECT_EQ(err, "m.txt:1:1: the mask has no filled cell");
}

TEST(Mask, ACellIsACharacterAndAByteOrderMarkIsNone) {
  Mask mask;
  std::string err;
  // A BOM, then a row of two block characters (three bytes each) and a gap.
  ASSERT_TRUE(ParseMask("\xEF\xBB\xBF\xE2\x96\x88\xE2\x96\x88 #\n", "m.txt",
                        &mask, &err))
      << err;
  ASSERT_EQ(mask.rows.size(), 1u);
  ASSERT_EQ(mask.rows[0].size(), 2u);
  EXPECT_EQ(mask.rows[0][0].column, 0u);
  EXPECT_EQ(mask.rows[0][0].length, 2u);
  EXPECT_EQ(mask.rows[0][1].column, 3u);
  // A tab after a two-byte character is named at its column, 2.
  EXPECT_FALSE(ParseMask("\xC3\xA9\t\n", "m.txt", &mask, &err));
  EXPECT_EQ(err, "m.txt:1:2: a tab has no known width; use spaces");
}

TEST(Mask, Errors) {
  Mask mask;
  std::string err;
  EXPECT_FALSE(ParseMask("##\n #\t#\n", "m.txt", &mask, &err));
  EXPECT_EQ(err, "m.txt:2:3: a tab has no known width; use spaces");
  EXPECT_FALSE(ParseMask("##\r\n#\r #\r##\r", "m.txt", &mask, &err));
  EXPECT_EQ(err, "m.txt:2:2: CR line ends; a mask's rows end with LF or CR LF");
  EXPECT_FALSE(ParseMask("\n  \n", "m.txt", &mask, &err));
  EXPECT_EQ(err, "m.txt:1:1: the mask has no filled cell");
  EXPECT_FALSE(LoadMask("/nonexistent/m.txt", &mask, &err));
  EXPECT_NE(err.find("/nonexistent/m.txt"), std::string::npos);
}

}  // namespace
}  // namespace portrait
