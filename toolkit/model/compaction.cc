/*
 * Copies text while dropping blanks; Compact builds on RemoveSpaces, so tabs and newlines survive
 * it, unlike in RemoveWhiteSpace.
 */
#include "model/compaction.h"

#include "model/codes.h"

namespace portrait {

std::string RemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ')
      out += c;
  return out;
}

std::string Compact(std::string_view stored) {
  std::string out = RemoveSpaces(stored);
  // Added even to empty text, which becomes `)`.
  out += ')';
  return out;
}

std::string RemoveWhiteSpace(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!IsWhiteSpace(c))
      out += c;
  return out;
}

}  // namespace portrait
