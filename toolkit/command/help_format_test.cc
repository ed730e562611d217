/*
 * Checks how help text is wrapped and how wide it may be. The first test hands Wrapped a table of
 * texts with explicit widths, so no terminal plays a part; the second drives HelpWidth through the
 * COLUMNS variable of the test process itself and puts that variable back at the end.
 */
#include "command/help_format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace portrait {
namespace {

TEST(HelpFormat, LinesAreBrokenBetweenWordsUnderWhereTheirWordsBegin) {
  // In the 30-column case the description begins at column 15, just within half the width, so its
  // continuations line up there; "picture," then starts a new line because 15 + 7 + 1 + 8 is 31.
  const struct {
    const char* what;
    std::string text;
    size_t width;
    std::string wrapped;
  } cases[] = {
      {"a line that fits stays", "  --rows UINT  Rows of the picture\n", 40,
       "  --rows UINT  Rows of the picture\n"},
      {"a line of exactly the width stays, its spaces too", "a  b\n", 4,
       "a  b\n"},
      {"an option's description goes on under the description",
       "  --rows UINT  Rows of the tallest picture, padded\n", 30,
       "  --rows UINT  Rows of the\n"
       "               tallest\n"
       "               picture, padded\n"},
      {"other text under its own indent",
       "    Exit status: 0 done; 1 a rule fails\n", 24,
       "    Exit status: 0 done;\n    1 a rule fails\n"},
      {"a description past half the line is text",
       "  --a-very-long-option-name  what it does here\n", 40,
       "  --a-very-long-option-name what it does\n  here\n"},
      {"a usage line stays whole, however long",
       "Usage: /a/long/path/portrait_forge forge [OPTIONS]\n", 20,
       "Usage: /a/long/path/portrait_forge forge [OPTIONS]\n"},
      {"a word longer than the line stands alone",
       "abc " + std::string(30, 'w') + " d\n", 20,
       "abc\n" + std::string(30, 'w') + "\nd\n"},
      {"every line on its own, blank ones kept", "a b c\n\nd e f\n", 3,
       "a b\nc\n\nd e\nf\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Wrapped(c.text, c.width), c.wrapped) << c.what;
}

// Off a terminal, help is as wide as COLUMNS says, never under 40, else 80.
TEST(HelpFormat, TheWidthIsColumnsOffATerminal) {
  // A terminal that reports its size wins over COLUMNS, which would then not be read.
  if (isatty(STDOUT_FILENO))
    GTEST_SKIP() << "standard output is a terminal";
  const char* before = std::getenv("COLUMNS");
  // Copied, because setenv and unsetenv may invalidate what getenv returned.
  const std::string kept = before ? before : "";
  const struct {
    const char* columns;  // nullptr: unset
    size_t width;
  } cases[] = {{"100", 100}, {"40", 40},  {"39", 40}, {"0", 80},
               {"wide", 80}, {"90x", 80}, {"", 80},   {nullptr, 80}};
  for (const auto& c : cases) {
    if (c.columns)
      setenv("COLUMNS", c.columns, 1);
    else
      unsetenv("COLUMNS");
    EXPECT_EQ(HelpWidth(), c.width) << (c.columns ? c.columns : "unset");
  }
  // Tests the pointer, not the text, so an unset variable does not come back as an empty one.
  if (before)
    setenv("COLUMNS", kept.c_str(), 1);
  else
    unsetenv("COLUMNS");
}

}  // namespace
}  // namespace portrait
