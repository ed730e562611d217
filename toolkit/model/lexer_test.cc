#include "model/lexer.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

std::vector<std::string> Spell(const std::string& text) {
  std::vector<Token> tokens;
  std::string err;
  EXPECT_TRUE(Lex(text, &tokens, &err)) << err;
  std::vector<std::string> out;
  for (const Token& t : tokens)
    out.push_back(text.substr(t.begin, t.end - t.begin));
  return out;
}

TEST(Lexer, Tokens) {
  EXPECT_EQ(Spell("o_[9999],N[]="),
            (std::vector<std::string>{"o_", "[", "9999", "]", ",", "N", "[",
                                      "]", "="}));
  EXPECT_EQ(Spell("sizeof ('y')>1?77:*d"),
            (std::vector<std::string>{"sizeof", "(", "'y'", ")", ">", "1", "?",
                                      "77", ":", "*", "d"}));
  EXPECT_EQ(Spell("*o++=*y++;n-->92&&i<:"),
            (std::vector<std::string>{"*", "o", "++", "=", "*", "y", "++", ";",
                                      "n", "--", ">", "92", "&&", "i", "<:"}));
  // A prefix joins its literal, and a name after a literal is its suffix.
  EXPECT_EQ(Spell("R\"()\";b \"x\"q"),
            (std::vector<std::string>{"R\"()\"", ";", "b", "\"x\"q"}));
}

TEST(Lexer, PunctuatorsByLongestMatch) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"%:%:", {"%:%:"}},
      {"%:%", {"%:", "%"}},
      {"...", {"..."}},
      {"..", {".", "."}},
      {"a<<=b", {"a", "<<=", "b"}},
      {"a<<b", {"a", "<<", "b"}},
      {"p->*m", {"p", "->*", "m"}},
      {"p->m", {"p", "->", "m"}},
      {"a<=>b", {"a", "<=>", "b"}},
      {"<%%>", {"<%", "%>"}},
      {"a::b.*c", {"a", "::", "b", ".*", "c"}},
      {"a+++b", {"a", "++", "+", "b"}},
      {"###", {"##", "#"}},
      {"x.y", {"x", ".", "y"}},
      {"@$`", {"@", "$", "`"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Spell(c.text), c.tokens) << c.text;
}

TEST(Lexer, WhiteSpaceAndNames) {
  // Every white space character of the C locale parts tokens.
  EXPECT_EQ(Spell("a\tb\nc\vd\fe\rf g"),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
  // Digits and underscores go on a name, and a number takes letters along.
  EXPECT_EQ(Spell("_a1 z9_ 0x1Fu 1e+5 1.5f"),
            (std::vector<std::string>{"_a1", "z9_", "0x1Fu", "1e+5", "1.5f"}));
}

// A literal ends on its own line: one cut by a newline is unterminated,
// even where a quote on the next line would close it; an escaped quote does
// not close it.
TEST(Lexer, UnterminatedLiteral) {
  const struct {
    const char* text;
    size_t at;  // where the literal starts
  } cases[] = {
      {R"(a = "abc)", 4},  {"a = \"ab\nc\"", 4}, {"x '\n' y", 2},
      {"u8\"a\nb\" c", 0}, {R"("a\")", 0},       {"'\\\\'\n'", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Token> tokens;
    std::string err;
    EXPECT_FALSE(Lex(c.text, &tokens, &err));
    EXPECT_EQ(err, "unterminated literal at offset " + std::to_string(c.at));
  }
  // Closed on their lines, they are one token each.
  EXPECT_EQ(Spell(R"('\\' "a\"b" "")"),
            (std::vector<std::string>{R"('\\')", R"("a\"b")", R"("")"}));
}

TEST(Lexer, MustSeparate) {
  struct Case {
    const char* a;
    const char* b;
    bool separate;
  };
  const Case cases[] = {
      {"int", "main", true}, {"else", "for", true}, {"return", "0", true},
      {"+", "+", true},      {"&", "&", true},      {"-", ">", true},
      {"=", "=", true},      {"\"\"", "q", true},   {"/", "*", true},
      {"<", ":", true},      {"1", "e", true},      {".", "5", true},
      {"'y'", "x", true},    {";", "b", false},     {")", "{", false},
      {"*", "y", false},     {"'y'", ")", false},   {"0", ">", false},
      {"=", "\"\"", false},  {"++", "=", false},    {"?", "77", false},
      {"x", "(", false},     {"]", "1", false},     {"0", ";", false},
      {"<", "[", false},     {"%", "{", false},     {"~", "~", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MustSeparate(c.a, c.b), c.separate) << c.a << " " << c.b;
}

}  // namespace
}  // namespace portrait
