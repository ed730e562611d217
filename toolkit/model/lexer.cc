#include "model/lexer.h"

#include <fmt/core.h>

#include <array>
#include <cstdint>

#include "model/codes.h"

namespace portrait {

namespace {

// What the lexer asks of a character, looked up in one table.
constexpr uint8_t kDigitClass = 1;       // a decimal digit
constexpr uint8_t kIdentStartClass = 2;  // an ASCII letter or _
constexpr uint8_t kSpaceClass = 4;       // white space
constexpr auto kClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    if (c >= '0' && c <= '9')
      classes[i] |= kDigitClass;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
      classes[i] |= kIdentStartClass;
    if (IsWhiteSpace(c))
      classes[i] |= kSpaceClass;
  }
  return classes;
}();

// True when `c` is of any of `classes`.
constexpr bool IsOf(char c, uint8_t classes) {
  return (kClasses[static_cast<unsigned char>(c)] & classes) != 0;
}

// True for a decimal digit.
bool IsDigit(char c) { return IsOf(c, kDigitClass); }

// True for the first character of an identifier: an ASCII letter or _, as
// in the C locale the program text is read in.
bool IsIdentStart(char c) { return IsOf(c, kIdentStartClass); }

// True for the characters an identifier goes on with.
bool IsIdentChar(char c) { return IsOf(c, kIdentStartClass | kDigitClass); }

// Punctuators of more than one character, longest first so that the first
// match is the longest one; any other character is a token of its own.
constexpr std::string_view kPunctuators[] = {
    "%:%:", "...", "<<=", ">>=", "->*", "<=>", "->", "++", "--", "<<", ">>",
    "<=",   ">=",  "==",  "!=",  "&&",  "||",  "*=", "/=", "%=", "+=", "-=",
    "&=",   "^=",  "|=",  "##",  "<:",  ":>",  "<%", "%>", "%:", "::", ".*",
};

// Length of a quoted literal starting at `pos` (on its opening quote), or 0
// when it does not end before the end of the line.
size_t QuotedLength(std::string_view text, size_t pos) {
  const char quote = text[pos];
  for (size_t k = pos + 1; k < text.size(); ++k) {
    if (text[k] == '\\') {
      ++k;
    } else if (text[k] == quote) {
      return k + 1 - pos;
    } else if (text[k] == '\n') {
      return 0;
    }
  }
  return 0;
}

// Length of the identifier characters starting at `pos`.
size_t IdentLength(std::string_view text, size_t pos) {
  size_t k = pos;
  while (k < text.size() && IsIdentChar(text[k]))
    ++k;
  return k - pos;
}

// Length of the pp-number starting at `pos`: digits, identifier characters,
// dots, signs after an exponent letter, and digit separators.
size_t NumberLength(std::string_view text, size_t pos) {
  size_t k = pos + 1;
  while (k < text.size()) {
    const char d = text[k];
    const char before = text[k - 1];
    if ((d == '+' || d == '-') &&
        (before == 'e' || before == 'E' || before == 'p' || before == 'P')) {
      ++k;
    } else if (IsIdentChar(d) || d == '.') {
      ++k;
    } else if (d == '\'' && k + 1 < text.size() && IsIdentChar(text[k + 1])) {
      k += 2;  // digit separator
    } else {
      break;
    }
  }
  return k - pos;
}

// The punctuators of kPunctuators by their first character, in the
// table's order (longest first): an index into it for each, then kNone.
constexpr uint8_t kNone = 0xFF;
// The most punctuators that share a first character (six begin with <), and
// a kNone after them.
constexpr size_t kMostByFirst = 7;
constexpr auto kByFirst = [] {
  std::array<std::array<uint8_t, kMostByFirst>, 256> by{};
  for (auto& row : by)
    row.fill(kNone);
  for (size_t i = 0; i < std::size(kPunctuators); ++i) {
    auto& row = by[static_cast<unsigned char>(kPunctuators[i][0])];
    size_t k = 0;
    while (row[k] != kNone)
      ++k;
    row[k] = static_cast<uint8_t>(i);
  }
  return by;
}();

// Length of the punctuator at `pos`, by longest match.
size_t PunctuatorLength(std::string_view text, size_t pos) {
  const size_t left = text.size() - pos;
  if (left < 2)
    return 1;
  for (uint8_t i : kByFirst[static_cast<unsigned char>(text[pos])]) {
    if (i == kNone)
      break;
    // The first character matches by the table; the rest are compared here.
    const std::string_view punctuator = kPunctuators[i];
    size_t n = 1;
    while (n < punctuator.size() && n < left && text[pos + n] == punctuator[n])
      ++n;
    if (n == punctuator.size())
      return n;
  }
  return 1;
}

// True for a character that is a token of its own wherever it stands: no
// identifier, number, literal or longer punctuator starts with it.
constexpr auto kAlone = [] {
  std::array<bool, 256> alone{};
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    alone[i] = !IsOf(c, kSpaceClass | kIdentStartClass | kDigitClass) &&
               c != '"' && c != '\'' && c != '.' && kByFirst[i][0] == kNone;
  }
  return alone;
}();

// Length of the token at `pos`, which is not white space; 0 for a literal
// that does not end on its line.
size_t TokenLength(std::string_view text, size_t pos) {
  const char c = text[pos];
  if (kAlone[static_cast<unsigned char>(c)])
    return 1;
  if (IsIdentStart(c)) {
    size_t len = IdentLength(text, pos);
    // An encoding prefix or a raw-string R joins the literal that follows.
    if (pos + len < text.size() &&
        (text[pos + len] == '"' || text[pos + len] == '\'')) {
      const size_t q = QuotedLength(text, pos + len);
      if (q == 0)
        return 0;
      len += q;
      len += IdentLength(text, pos + len);
    }
    return len;
  }
  if (IsDigit(c) ||
      (c == '.' && pos + 1 < text.size() && IsDigit(text[pos + 1])))
    return NumberLength(text, pos);
  if (c == '"' || c == '\'') {
    const size_t len = QuotedLength(text, pos);
    if (len == 0)
      return 0;
    return len + IdentLength(text, pos + len);  // user-defined literal suffix
  }
  return PunctuatorLength(text, pos);
}

}  // namespace

bool Lex(std::string_view text, std::vector<Token>* tokens, std::string* err) {
  tokens->clear();
  // Room for tokens of two characters each, white space between them.
  tokens->reserve(text.size() / 3 + 1);
  size_t pos = 0;
  while (pos < text.size()) {
    if (IsOf(text[pos], kSpaceClass)) {
      ++pos;
      continue;
    }
    const size_t len = TokenLength(text, pos);
    if (len == 0) {
      *err = fmt::format("unterminated literal at offset {}", pos);
      return false;
    }
    tokens->push_back(Token{pos, pos + len});
    pos += len;
  }
  return true;
}

bool Spell(std::string_view text, size_t base, Spelled* out, std::string* err) {
  std::vector<Token> tokens;
  if (!Lex(text, &tokens, err))
    return false;
  out->words.reserve(out->words.size() + tokens.size());
  out->at.reserve(out->at.size() + tokens.size());
  for (const Token& t : tokens) {
    out->words.push_back(text.substr(t.begin, t.end - t.begin));
    out->at.push_back(base + t.begin);
  }
  return true;
}

bool MustSeparate(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty())
    return false;
  // A comment would start where the two meet.
  if (a.back() == '/' && (b.front() == '*' || b.front() == '/'))
    return true;
  // A bracket, a semicolon, a comma or a tilde is a token of its own, no
  // longer token begins or ends with it: the two cannot join.
  constexpr std::string_view kAlone = "()[]{};,~";
  if (kAlone.find(a.back()) != std::string_view::npos ||
      kAlone.find(b.front()) != std::string_view::npos)
    return false;
  std::string joined(a);
  joined += b;
  std::vector<Token> tokens;
  std::string err;
  if (!Lex(joined, &tokens, &err))
    return true;
  return tokens.size() != 2 || tokens[0].end != a.size();
}

}  // namespace portrait
