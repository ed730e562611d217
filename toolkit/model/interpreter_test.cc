#include "model/interpreter.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <string_view>

namespace portrait {
namespace {

std::string Lay(const std::string& compacted, size_t start,
                LayoutStats* stats = nullptr) {
  Layout layout;
  std::string err;
  EXPECT_TRUE(RunLayout(compacted, start, &layout, &err)) << err;
  if (stats)
    *stats = layout.stats;
  return layout.text;
}

// A miniature program: three quotes before the codes, the caption's quote
// after them, then "main" and the closing parenthesis.
std::string Mini(const std::string& codes) {
  return "P\"Q\"R\"" + codes + "abcd\"M)";
}

TEST(Interpreter, CodeValues) {
  // ^ copies two, # writes one space, ! breaks the row, ~ copies up to 34.
  LayoutStats st;
  EXPECT_EQ(Lay("AB^#^!~", 2, &st), "AB ^#\n^!~");
  EXPECT_EQ(st.codes_read, 5u);
  EXPECT_EQ(st.row_breaks, 1u);
  EXPECT_EQ(st.space_codes, 1u);
  EXPECT_EQ(st.text_codes, 3u);
  EXPECT_EQ(st.spare_slots, 31u);
  // [ writes 57 spaces; ] copies one character; a code of 92 writes nothing.
  EXPECT_EQ(Lay("xy[]~", 2), std::string(57, ' ') + "xy[]~");
  EXPECT_EQ(Lay(std::string("ab\\]~"), 2), "ab\\]~");
}

TEST(Interpreter, TwoPassesEscapesAndSplice) {
  // The preamble as code, the whole text again inside the literal with its
  // quotes escaped, then the splice: the closing quote and q(, before main.
  EXPECT_EQ(Lay(Mini("~~"), 6), "P\"Q\"R\"P\\\"Q\\\"R\\\"~~abcd\\\"\"q(,M)");
}

TEST(Interpreter, RowBreakInsideTheLiteralContinues) {
  // f takes ten characters, the last of them Q; the break turns Q into a
  // backslash and Q starts the next row.
  EXPECT_EQ(Lay(Mini("f!~"), 6),
            "P\"Q\"R\"P\\\"\\\nQ\\\"R\\\"f!~abcd\\\"\"q(,M)");
  // Outside the literal a break is only a newline.
  EXPECT_EQ(Lay("ab]!~", 2), "a\nb]!~");
}

// A row break inside the literal is a continued row; one outside it is
// not.
TEST(Interpreter, CountsTheRowsItContinues) {
  const struct {
    std::string text;
    size_t start, breaks, continued;
  } cases[] = {
      {Mini("f!~"), 6, 1, 1},
      {Mini("f!c!~"), 6, 2, 2},
      {"ab]!~", 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LayoutStats st;
    Lay(c.text, c.start, &st);
    EXPECT_EQ(st.row_breaks, c.breaks);
    EXPECT_EQ(st.rows_continued, c.continued);
  }
}

TEST(Interpreter, EscapeOnTheLastSlotWritesBothCharacters) {
  // c takes P"Q"R"P; ] has one slot and meets the escaped quote: \" both.
  LayoutStats st;
  EXPECT_EQ(Lay(Mini("c]~"), 6, &st),
            "P\"Q\"R\"P\\\"Q\\\"R\\\"c]~abcd\\\"\"q(,M)");
  EXPECT_EQ(st.codes_read, 3u);
}

TEST(Interpreter, EndOfTextStopsReading) {
  // The text ends inside the second code; the third is never read.
  LayoutStats st;
  Lay("ab]~!", 2, &st);
  EXPECT_EQ(st.codes_read, 2u);
}

TEST(Interpreter, CodesThatRunPastTheEndFailCleanly) {
  // Codes from `start` that are used up before the text is: a space code,
  // or a text code the text outlasts, and then no more codes. The steps
  // taken stay, and nothing past the text is read as a code.
  const struct {
    const char* text;
    size_t start;
    size_t steps;
  } cases[] = {
      {"AB", 1, 1},
      {"AB", 2, 0},
      {"ab]", 2, 1},
      {"P\"Q\"R\"~~~)", 9, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Layout layout;
    std::string err;
    EXPECT_FALSE(RunLayout(c.text, c.start, &layout, &err));
    EXPECT_EQ(err, fmt::format("the picture codes run past the end of the "
                               "text at position {}",
                               std::string_view(c.text).size()));
    EXPECT_EQ(layout.steps.size(), c.steps);
  }
}

TEST(Interpreter, StopsWhereTheBufferEnds) {
  // Space codes of 57 alone: the 176th takes the text past 9998, and the
  // layout stops there instead of writing on.
  Layout layout;
  std::string err;
  ASSERT_TRUE(RunLayout(std::string(100000, '[') + ")", 0, &layout, &err))
      << err;
  EXPECT_TRUE(layout.over_limit);
  EXPECT_EQ(layout.steps.size(), 176u);
  EXPECT_EQ(layout.text.size(), 176u * 57);
  // 175 codes of 57 and one of 23 write exactly 9998: still within the
  // buffer, so the next code is read too.
  ASSERT_TRUE(RunLayout(std::string(175, '[') + "9" + std::string(1000, '['), 0,
                        &layout, &err))
      << err;
  EXPECT_EQ(layout.steps.size(), 177u);
  EXPECT_EQ(layout.text.size(), 9998u + 57);
}

TEST(Interpreter, RowsAndWidth) {
  const struct {
    const char* text;
    size_t rows, widest;
  } cases[] = {
      {"", 1, 0},           {"a", 1, 1},        {"a\nbcd\n", 3, 3},
      {"a\nbcd\nef", 3, 3}, {"\n\nabcd", 3, 4}, {"abcd\n\n", 3, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountRows(c.text), c.rows) << c.text;
    EXPECT_EQ(WidestRow(c.text), c.widest) << c.text;
  }
}

}  // namespace
}  // namespace portrait
