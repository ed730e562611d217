#include "make/base.h"

#include <gtest/gtest.h>

#include "testdata/fixture.h"

namespace portrait {
namespace {

// The fixture with its literal cut after the preamble to `rest`.
std::string WithLiteral(const std::string& rest) {
  const std::string text = Fixture();
  Source source;
  Failure why;
  EXPECT_TRUE(ReadSource(text, &source, &why)) << why.message;
  const size_t preamble = text.find("N[]=\\\"", source.open_quote) + 6;
  return text.substr(0, preamble) + rest + text.substr(source.close_quote);
}

TEST(Base, ReadsTheSourceAndTheWordsOfItsCaption) {
  const std::string text = Fixture();
  Base base;
  Failure failure;
  ASSERT_TRUE(ReadBase(text, BaseCheck::kForging, &base, &failure))
      << failure.message;
  std::string codes, err;
  std::vector<std::string> words;
  ASSERT_TRUE(SplitLiteral(base.source, &codes, &words, &err)) << err;
  EXPECT_EQ(base.caption, words);
  EXPECT_FALSE(base.caption.empty());
}

// Each failure is said where it stands, save the caption's, which has no
// place; only a base to forge from must hold main as the layout loop. Every
// one is bad input, even a main that breaks a rule of the layout.
TEST(Base, SaysWhyAndKeepsTheBaseAsItWas) {
  const struct {
    const char* name;
    std::string text;
    BaseCheck check;
    bool reads;
    bool placed;
    std::string says;
  } cases[] = {
      {"not a source", "int main(void) { return 0; }\n", BaseCheck::kRead,
       false, true, ""},
      {"no caption", WithLiteral("abc\\\""), BaseCheck::kRead, false, false,
       "caption"},
      {"a comma in main read", Edited(Fixture(), "*o = 0;", "*o = 0,0;"),
       BaseCheck::kRead, true, true, ""},
      {"a comma in main forged", Edited(Fixture(), "*o = 0;", "*o = 0,0;"),
       BaseCheck::kForging, false, true, "`,` in the text of main"},
      {"main another loop", Edited(Fixture(), "*o = 0;", "*o = 1;"),
       BaseCheck::kForging, false, true, ""},
  };
  for (const auto& c : cases) {
    Base base;
    base.caption = {"kept"};
    Failure failure;
    EXPECT_EQ(ReadBase(c.text, c.check, &base, &failure), c.reads) << c.name;
    if (c.reads)
      continue;
    EXPECT_EQ(base.caption, std::vector<std::string>{"kept"}) << c.name;
    EXPECT_NE(failure.message.find(c.says), std::string::npos)
        << c.name << ": " << failure.message;
    EXPECT_EQ(failure.offset == kNoPlace, !c.placed) << c.name;
    EXPECT_EQ(failure.kind, FailureKind::kInput) << c.name;
  }
}

}  // namespace
}  // namespace portrait
