#include "drawing/mask.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(Mask, RowsOfRuns) {
  Mask mask;
  Failure failure;
  ASSERT_TRUE(ParseMask("  ##  #\r\nx\n\n   \n", "m.txt", &mask, &failure))
      << failure.message;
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
  Failure failure;
  ASSERT_TRUE(ParseMask(plain, "m.txt", &fast, &failure)) << failure.message;
  ASSERT_TRUE(ParseMask(crlf, "m.txt", &slow, &failure)) << failure.message;
  EXPECT_EQ(fast.rows, slow.rows);
  ASSERT_EQ(fast.rows.size(), 8u);
  EXPECT_EQ(fast.rows[0], (std::vector<portrait::Run>{{3, 2}, {7, 1}}));
  EXPECT_EQ(fast.rows[2], (std::vector<portrait::Run>{{0, 1}, {4, 2}}));
  EXPECT_EQ(fast.rows[4], (std::vector<portrait::Run>{{2, 10}, {16, 2}}));
  EXPECT_EQ(fast.rows[7], (std::vector<portrait::Run>{{0, 1}}));
  EXPECT_FALSE(ParseMask("  \n \n", "m.txt", &fast, &failure));
  EXPECT_EQ(failure.message, "m.txt:1:1: the mask has no filled cell");
}

TEST(Mask, ACellIsACharacterAndAByteOrderMarkIsNone) {
  Mask mask;
  Failure failure;
  // A BOM, then a row of two block characters (three bytes each) and a gap.
  ASSERT_TRUE(ParseMask("\xEF\xBB\xBF\xE2\x96\x88\xE2\x96\x88 #\n", "m.txt",
                        &mask, &failure))
      << failure.message;
  ASSERT_EQ(mask.rows.size(), 1u);
  ASSERT_EQ(mask.rows[0].size(), 2u);
  EXPECT_EQ(mask.rows[0][0].column, 0u);
  EXPECT_EQ(mask.rows[0][0].length, 2u);
  EXPECT_EQ(mask.rows[0][1].column, 3u);
  // A tab after a two-byte character is named at its column, 2.
  EXPECT_FALSE(ParseMask("\xC3\xA9\t\n", "m.txt", &mask, &failure));
  EXPECT_EQ(failure.message, "m.txt:1:2: a tab has no known width; use spaces");
}

TEST(Mask, Errors) {
  // Bad input is refused as such; a mask read whole that fills no cell
  // breaks a rule, as an image whose shape fills none does.
  const struct {
    const char* text;
    const char* message;
    FailureKind kind;
  } cases[] = {
      {"##\n #\t#\n", "m.txt:2:3: a tab has no known width; use spaces",
       FailureKind::kInput},
      {"##\r\n#\r #\r##\r",
       "m.txt:2:2: CR line ends; a mask's rows end with LF or CR LF",
       FailureKind::kInput},
      {"\n  \n", "m.txt:1:1: the mask has no filled cell", FailureKind::kRule},
      {"", "m.txt:1:1: the mask has no filled cell", FailureKind::kRule},
  };
  for (const auto& c : cases) {
    Mask mask;
    Failure failure;
    EXPECT_FALSE(ParseMask(c.text, "m.txt", &mask, &failure)) << c.text;
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.kind, c.kind) << c.message;
  }
  Mask mask;
  Failure failure;
  EXPECT_FALSE(LoadMask("/nonexistent/m.txt", &mask, &failure));
  EXPECT_NE(failure.message.find("/nonexistent/m.txt"), std::string::npos);
  EXPECT_EQ(failure.kind, FailureKind::kInput);
}

}  // namespace
}  // namespace portrait
