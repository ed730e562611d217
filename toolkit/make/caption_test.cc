/*
 * Checks that spaces side by side or at the ends make no empty words, and that each refusal starts
 * with the fault it names.
 */
#include "make/caption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace portrait {
namespace {

TEST(Caption, WordsApartBySpaces) {
  EXPECT_EQ(CaptionWords("Three birds"),
            (std::vector<std::string>{"Three", "birds"}));
  EXPECT_EQ(CaptionWords("  a   b "), (std::vector<std::string>{"a", "b"}));
}

TEST(Caption, RefusalsNamed) {
  // The \x7f literal is parted before its b, since a hex escape takes in every hex digit after it.
  const struct {
    std::string text;
    std::string starts;  // the message's start, empty when it can stand
  } cases[] = {
      {"Three birds", ""},
      {"~!#", ""},
      {"a\"b", "a double quote cannot stand"},
      {"a\\b", "a backslash cannot stand"},
      {"a\tb", "the byte 9 cannot stand"},
      {"a\x7f"
       "b",
       "the byte 127 cannot stand"},
      {"~", ""},
      {"caf\xc3\xa9", "the byte 195 cannot stand"},
      {"why??", "two question marks side by side"},
      {"", "the caption is words"},
      {"   ", "the caption is words"},
  };
  for (const auto& c : cases) {
    const std::string fault = CaptionRefusal(c.text);
    EXPECT_EQ(fault.substr(0, c.starts.size()), c.starts) << c.text;
    // An empty `starts` matches any message above, so only this check catches a good caption being
    // refused.
    EXPECT_EQ(fault.empty(), c.starts.empty()) << c.text;
  }
}

}  // namespace
}  // namespace portrait
