#include "lexer.h"

#include <cctype>

namespace portrait {

namespace {

bool IsIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Punctuators, longest first so that the first match is the longest one.
const char* const kPunctuators[] = {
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

}  // namespace

bool Lex(std::string_view text, std::vector<Token>* tokens, std::string* err) {
  tokens->clear();
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++pos;
      continue;
    }
    size_t len = 1;
    if (IsIdentStart(c)) {
      len = IdentLength(text, pos);
      // An encoding prefix or a raw-string R joins the literal that follows.
      if (pos + len < text.size() &&
          (text[pos + len] == '"' || text[pos + len] == '\'')) {
        const size_t q = QuotedLength(text, pos + len);
        if (q == 0) {
          *err = "unterminated literal at offset " + std::to_string(pos);
          return false;
        }
        len += q;
        len += IdentLength(text, pos + len);
      }
    } else if (IsDigit(c) ||
               (c == '.' && pos + 1 < text.size() && IsDigit(text[pos + 1]))) {
      size_t k = pos + 1;
      while (k < text.size()) {
        const char d = text[k];
        if ((d == '+' || d == '-') &&
            (text[k - 1] == 'e' || text[k - 1] == 'E' || text[k - 1] == 'p' ||
             text[k - 1] == 'P')) {
          ++k;
        } else if (IsIdentChar(d) || d == '.') {
          ++k;
        } else if (d == '\'' && k + 1 < text.size() &&
                   IsIdentChar(text[k + 1])) {
          k += 2;  // digit separator
        } else {
          break;
        }
      }
      len = k - pos;
    } else if (c == '"' || c == '\'') {
      len = QuotedLength(text, pos);
      if (len == 0) {
        *err = "unterminated literal at offset " + std::to_string(pos);
        return false;
      }
      len += IdentLength(text, pos + len);  // user-defined literal suffix
    } else {
      for (const char* p : kPunctuators) {
        if (text.substr(pos).starts_with(p)) {
          len = std::string_view(p).size();
          break;
        }
      }
    }
    tokens->push_back(Token{pos, pos + len});
    pos += len;
  }
  return true;
}

bool MustSeparate(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty())
    return false;
  // A comment would start where the two meet.
  if (a.back() == '/' && (b.front() == '*' || b.front() == '/'))
    return true;
  std::string joined(a);
  joined += b;
  std::vector<Token> tokens;
  std::string err;
  if (!Lex(joined, &tokens, &err))
    return true;
  return tokens.size() != 2 || tokens[0].end != a.size();
}

}  // namespace portrait
