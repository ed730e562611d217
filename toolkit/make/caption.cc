/*
 * Checks a user's caption and cuts it into words, in two functions that do not call each other:
 * CaptionWords splits even a text that CaptionRefusal turns down.
 */
#include "make/caption.h"

#include <fmt/core.h>

#include <algorithm>

namespace portrait {

namespace {

// What a caption may hold, for its messages.
constexpr const char* kCaptionRule =
    "the caption is words of the characters 33 to 126 apart by spaces, "
    "without a double quote, a backslash or two question marks side by side";

}  // namespace

std::string CaptionRefusal(const std::string& text) {
  if (text.find_first_not_of(' ') == std::string::npos)
    return fmt::format("{} it; this one is {}", kCaptionRule,
                       text.empty() ? "empty" : "only spaces");
  for (const char c : text) {
    // Where char is signed, a byte above 127 would be negative, and the message would name 0xC3 as
    // -61 instead of 195.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || (c != ' ' && (byte < 33 || byte > 126)))
      return fmt::format("{} cannot stand in the caption: {}",
                         c == '"'    ? std::string("a double quote")
                         : c == '\\' ? std::string("a backslash")
                                     : fmt::format("the byte {}", byte),
                         kCaptionRule);
  }
  // Reached only when every character passed, so a bad character is named first even where it
  // follows the question marks.
  if (text.find("??") != std::string::npos)
    return fmt::format(
        "two question marks side by side could form a "
        "trigraph: {}",
        kCaptionRule);
  return "";
}

std::vector<std::string> CaptionWords(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
    // After the last word find gives npos, the largest size_t, so min ends that word at the text's
    // size: in "a b" it runs from 2 to 3.
    const size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = text.find_first_not_of(' ', end);
  }
  return words;
}

}  // namespace portrait
