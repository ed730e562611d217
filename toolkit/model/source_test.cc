/*
 * Feeds short program texts to ReadSource and checks the parts it puts into a Source: the
 * directive lines, the declaration, the decoded literal and the text of main, with offsets that
 * lead back into the input. Refused texts are checked through Format, which turns a Failure and
 * the text it came from into a message with line and column. Stringize and SplitLiteral are also
 * called directly, the latter on a Source whose literal is set by hand. The tests share only the
 * constant kSmall.
 */
#include "model/source.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

// The #define line has quotes of its own, so the first quote in the text does not open the
// literal. The literal is spliced twice, once with LF and once with CR LF, and a space stands
// between q and its parenthesis.
const char kSmall[] =
    "#include<stdio.h>\n"
    "#define q(R,b) #b,d[]=R\"()\";b\n"
    "char *y,N[]=\"a\\\"b\\\n"
    "c   \\\r\n"
    "d\\\"\" q (,\n"
    "int main() {\n"
    "  return 0;\n"
    "}\n"
    ")\n";

TEST(Source, ReadsThePartsAsACompilerDoes) {
  Source s;
  std::string err;
  Failure why;
  ASSERT_TRUE(ReadSource(kSmall, &s, &why)) << why.message;
  EXPECT_EQ(s.include_line, "#include<stdio.h>");
  EXPECT_EQ(s.define_line, "#define q(R,b) #b,d[]=R\"()\";b");
  EXPECT_EQ(s.declaration, "char *y,N[]=");
  // \" is a quote; backslash-newline, LF or CR LF, is nothing.
  EXPECT_EQ(s.literal, "a\"bc   d\"");
  // The line breaks around main and before the closing parenthesis leave no space at either end.
  EXPECT_EQ(s.main_text, "int main() { return 0; }");
  EXPECT_EQ(s.Stored(), "a\"bc   d\"int main() { return 0; }");
}

// With CR LF line ends, as a Windows build prints it, every part reads
// the same: no CR stays on a directive line or anywhere else.
TEST(Source, ReadsCrLfLinesAsLfLines) {
  std::string crlf;
  for (const char* c = kSmall; *c; ++c) {
    // The splice that already ends in CR LF must not get a second CR. The test for the first
    // character keeps c[-1] inside the array.
    if (*c == '\n' && (c == kSmall || c[-1] != '\r'))
      crlf += '\r';
    crlf += *c;
  }
  Source lf, s;
  Failure why;
  ASSERT_TRUE(ReadSource(kSmall, &lf, &why)) << why.message;
  ASSERT_TRUE(ReadSource(crlf, &s, &why)) << why.message;
  EXPECT_EQ(s.include_line, lf.include_line);
  EXPECT_EQ(s.define_line, lf.define_line);
  EXPECT_EQ(s.declaration, lf.declaration);
  EXPECT_EQ(s.literal, lf.literal);
  EXPECT_EQ(s.main_text, lf.main_text);
}

TEST(Source, DecodesEscapesAndKnowsWhereEachCharacterComesFrom) {
  Source s;
  std::string err;
  Failure why;
  const std::string text =
      "#include<stdio.h>\n#define q\nchar N[]=\"a\\\\\\x41\\101\\n\\\nb\" q(, "
      "x  y)";
  ASSERT_TRUE(ReadSource(text, &s, &why)) << why.message;
  EXPECT_EQ(s.literal, "a\\AA\nb");
  // Each character points at its first byte in the file: a, \\, \x41,
  // \101, \n, then b after the splice.
  EXPECT_EQ(s.literal_at, (std::vector<size_t>{38, 39, 41, 45, 49, 53}));
  EXPECT_EQ(text.substr(s.open_quote, 1), "\"");
  EXPECT_EQ(text.substr(s.close_quote, 4), "\" q(");
  EXPECT_EQ(s.main_text, "x y");
  const size_t x = text.rfind('x');
  // The two spaces between x and y become one, which points at the first of them.
  EXPECT_EQ(s.main_at, (std::vector<size_t>{x, x + 1, text.rfind('y')}));
  EXPECT_EQ(text[s.close_paren], ')');
}

// An octal escape takes at most three digits; a hex escape every hex digit
// that follows.
TEST(Source, EscapesEndWhereACompilerEndsThem) {
  const struct {
    const char* escaped;
    // A std::string with an explicit length, because \08 stores a NUL: 8 is no octal digit, so it
    // follows as a character of its own.
    std::string stored;
  } cases[] = {
      {"\\101", "A"},
      {"\\1012", "A2"},
      {"\\7", "\a"},
      {"\\08", std::string("\0"
                           "8",
                           2)},
      {"\\x41", "A"},
      {"\\x41g", "Ag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    Source s;
    Failure why;
    ASSERT_TRUE(ReadSource(std::string("#include<stdio.h>\n#define q\n"
                                       "char N[]=\"") +
                               c.escaped + "\" q(,m)",
                           &s, &why))
        << why.message;
    EXPECT_EQ(s.literal, c.stored);
  }
}

TEST(Source, AByteOrderMarkIsSkippedAsCompilersSkipIt) {
  Source s;
  Failure why;
  ASSERT_TRUE(ReadSource(std::string("\xEF\xBB\xBF") + kSmall, &s, &why))
      << why.message;
  EXPECT_EQ(s.include_line, "#include<stdio.h>");
  EXPECT_EQ(s.literal, "a\"bc   d\"");
}

TEST(Source, IndentedDirectivesAndASplitDeclaration) {
  Source s;
  std::string err;
  Failure why;
  ASSERT_TRUE(ReadSource(
      "   #include<stdio.h>\n  #define q(R,b)#b\nchar*y,N\n[]\n=\"x\"q(,m)\n",
      &s, &why))
      << why.message;
  EXPECT_EQ(s.include_line, "#include<stdio.h>");
  // Line breaks inside the declaration read as single spaces.
  EXPECT_EQ(s.declaration, "char*y,N [] =");
  EXPECT_EQ(s.main_text, "m");
}

TEST(Source, Errors) {
  struct Case {
    std::string text;
    std::string where_and_what;
  };
  // Two whole lines, so what a case appends starts at 3:1. Columns count from 1: in `char N[]="a`
  // the quote is column 10, where the unclosed literal is reported, and a bad escape after a is
  // reported at its backslash, column 12.
  const std::string head = "#include<stdio.h>\n#define q(R,b) #b\n";
  const Case cases[] = {
      {"", "1:1: the first line is not an #include"},
      {head + "char *y;\n", "3:1: no N[]=\" after the directives"},
      {head + "char N[]=\"abc", "3:10: the literal of N never ends"},
      {head + "char N[]=\"a\nb\" q(,m)", "3:12: a line of the literal ends"},
      {head + "char N[]=\"a\\q\" q(,m)", "3:12: unknown escape \\q"},
      {head + "char N[]=\"a\\\x01\" q(,m)", "3:12: unknown escape \\x01"},
      // \x takes one hex digit at least; with none it is no escape.
      {head + "char N[]=\"a\\xg\" q(,m)", "3:12: unknown escape \\x in"},
      {head + "char N[]=\"a\" p(,m)", "3:14: no macro call q(,"},
      {head + "char N[]=\"a\" q(,m",
       "3:18: the macro call does not end with )"},
  };
  for (const Case& c : cases) {
    Source s;
    Failure why;
    EXPECT_FALSE(ReadSource(c.text, &s, &why)) << c.text;
    const std::string said = Format("f", c.text, why);
    // rfind from position 0 matches only at the start, so a message may say more than the case
    // spells out.
    EXPECT_EQ(said.rfind("f:" + c.where_and_what, 0), 0u) << said;
  }
}

TEST(Source, StringizeMakesEveryGapOneSpace) {
  EXPECT_EQ(Stringize("\n  int  main()\n{\treturn 0;\n}\n"),
            "int main() { return 0; }");
}

TEST(Source, SplitLiteral) {
  Source s;
  // Runs of three spaces divide the literal, and the codes start after the run that follows N[]=".
  s.literal = "#include<stdio.h>   N[]=\"   Wm!Qc#p!zz   *Kestrel   *_GLASS_\"";
  std::string codes, err;
  Failure why;
  std::vector<std::string> caption;
  ASSERT_TRUE(SplitLiteral(s, &codes, &caption, &err)) << err;
  EXPECT_EQ(codes, "Wm!Qc#p!zz");
  EXPECT_EQ(caption, (std::vector<std::string>{"*Kestrel", "*_GLASS_"}));
  // Here no caption line follows the codes, and nothing stands before N[].
  s.literal = "N[]=\"   codes\"";
  EXPECT_FALSE(SplitLiteral(s, &codes, &caption, &err));
}

}  // namespace
}  // namespace portrait
