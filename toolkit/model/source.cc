#include "model/source.h"

#include <fmt/core.h>

#include <array>
#include <cctype>

#include "model/codes.h"

namespace portrait {

namespace {

// Reads one line from `pos`, without its LF or CR LF.
std::string ReadLine(std::string_view text, size_t* pos) {
  size_t end = text.find('\n', *pos);
  if (end == std::string_view::npos)
    end = text.size();
  std::string line(text.substr(*pos, end - *pos));
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  *pos = end < text.size() ? end + 1 : end;
  return line;
}

size_t SkipSpace(std::string_view text, size_t pos) {
  while (pos < text.size() && IsWhiteSpace(text[pos]))
    ++pos;
  return pos;
}

}  // namespace

namespace {

// White space, looked up in one table.
constexpr auto kWhiteSpace = [] {
  std::array<bool, 256> space{};
  for (int i = 0; i < 256; ++i)
    space[i] = IsWhiteSpace(static_cast<char>(i));
  return space;
}();

// True for white space.
bool IsSpaceByte(char c) { return kWhiteSpace[static_cast<unsigned char>(c)]; }

}  // namespace

std::string Stringize(std::string_view raw, std::vector<size_t>* at) {
  std::string out;
  out.reserve(raw.size());
  at->clear();
  at->reserve(raw.size());
  size_t k = 0;
  while (k < raw.size()) {
    // White space between two words becomes one space, at its start.
    const size_t gap = k;
    while (k < raw.size() && IsSpaceByte(raw[k]))
      ++k;
    if (k == raw.size())
      break;
    if (k > gap && !out.empty()) {
      out += ' ';
      at->push_back(gap);
    }
    const size_t word = k;
    while (k < raw.size() && !IsSpaceByte(raw[k]))
      ++k;
    out.append(raw.substr(word, k - word));
    for (size_t from = word; from < k; ++from)
      at->push_back(from);
  }
  return out;
}

std::string Stringize(std::string_view raw) {
  std::vector<size_t> at;
  return Stringize(raw, &at);
}

std::vector<size_t> Source::StoredAt() const {
  std::vector<size_t> at = literal_at;
  at.insert(at.end(), main_at.begin(), main_at.end());
  return at;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Decodes the escape sequence whose backslash stands at `k`: sets `c` to the
// character and returns the offset after the sequence, or returns 0 when it
// is not an escape of C.
size_t DecodeEscape(std::string_view text, size_t k, char* c) {
  const char next = text[k + 1];
  const std::string_view simple = "'\"?\\abfnrtv";
  const std::string_view value = "'\"?\\\a\b\f\n\r\t\v";
  const size_t at = simple.find(next);
  if (at != std::string_view::npos) {
    *c = value[at];
    return k + 2;
  }
  size_t end = k + 1;
  unsigned v = 0;
  if (next >= '0' && next <= '7') {
    for (; end < text.size() && end < k + 4 && text[end] >= '0' &&
           text[end] <= '7';
         ++end)
      v = v * 8 + static_cast<unsigned>(text[end] - '0');
  } else if (next == 'x') {
    for (++end; end < text.size() && HexValue(text[end]) >= 0; ++end)
      v = (v * 16 + static_cast<unsigned>(HexValue(text[end]))) & 0xfffu;
    if (end == k + 2)
      return 0;
  } else {
    return 0;
  }
  *c = static_cast<char>(v & 0xffu);
  return end;
}

}  // namespace

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Fails with `message` at `offset`.
bool Fail(size_t offset, std::string message, Failure* failure) {
  *failure = InputFailure(std::move(message), offset);
  return false;
}

// The two directive lines and the declaration up to the literal's opening
// quote; `pos` ends on that quote.
bool ReadDirectives(std::string_view text, Source* source, size_t* pos,
                    Failure* failure) {
  // A UTF-8 byte order mark is not part of the text; compilers skip it too.
  const size_t start =
      text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  source->text_begin = start;
  const size_t include_at = SkipSpace(text, start);
  source->include_at = include_at;
  *pos = include_at;
  source->include_line = ReadLine(text, pos);
  if (!source->include_line.starts_with("#include"))
    return Fail(include_at, "the first line is not an #include", failure);
  source->define_at = SkipSpace(text, *pos);
  *pos = source->define_at;
  source->define_line = ReadLine(text, pos);
  if (!source->define_line.starts_with("#define"))
    return Fail(source->define_at, "the second line is not a #define", failure);
  source->declaration_at = SkipSpace(text, *pos);
  // The declaration holds no quote: the first one opens the literal.
  const size_t open = text.find('"', *pos);
  if (open == std::string_view::npos)
    return Fail(*pos, "no N[]=\" after the directives", failure);
  source->declaration = Stringize(text.substr(*pos, open - *pos));
  std::string packed;
  for (char ch : source->declaration)
    if (ch != ' ')
      packed += ch;
  if (!packed.ends_with("N[]="))
    return Fail(open, "no N[]=\" after the directives", failure);
  *pos = open;
  return true;
}

// The unknown escape at `k`, as the reader names it.
std::string UnknownEscape(std::string_view text, size_t k) {
  const char next = k + 1 < text.size() ? text[k + 1] : '\0';
  const std::string shown =
      std::isprint(static_cast<unsigned char>(next))
          ? std::string(1, next)
          : fmt::format("x{:02x}", static_cast<unsigned char>(next));
  return fmt::format("unknown escape \\{} in the literal", shown);
}

// The characters of the literal that do not stand for themselves: its
// closing quote, an escape, and a line end.
constexpr auto kEndsPlainRun = [] {
  std::array<bool, 256> ends{};
  for (char c : {'"', '\\', '\n', '\r'})
    ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

// True for one of them.
bool EndsPlainRun(char c) {
  return kEndsPlainRun[static_cast<unsigned char>(c)];
}

// The literal of N from its opening quote at `open`: escapes decoded,
// backslash-newline (LF or CR LF) taken out. `pos` ends after the closing
// quote.
bool ReadLiteral(std::string_view text, size_t open, Source* source,
                 size_t* pos, Failure* failure) {
  std::string& lit = source->literal;
  lit.clear();
  source->literal_at.clear();
  // The literal is never longer than the rest of the text.
  lit.reserve(text.size() - open);
  source->literal_at.reserve(text.size() - open);
  source->open_quote = open;
  size_t k = open + 1;
  for (;;) {
    if (k >= text.size())
      return Fail(open, "the literal of N never ends", failure);
    // A run of characters that stand for themselves, taken at once.
    size_t end = k;
    while (end < text.size() && !EndsPlainRun(text[end]))
      ++end;
    if (end > k) {
      lit.append(text.substr(k, end - k));
      std::vector<size_t>& at = source->literal_at;
      size_t n = at.size();
      at.resize(n + (end - k));
      for (; k < end; ++k)
        at[n++] = k;
      continue;
    }
    const char c = text[k];
    if (c == '"')
      break;
    if (c == '\n' || c == '\r')
      return Fail(k, "a line of the literal ends without a backslash", failure);
    const char next = k + 1 < text.size() ? text[k + 1] : '\0';
    char decoded = 0;
    size_t after = 0;
    if (next == '\n') {
      k += 2;
    } else if (next == '\r' && k + 2 < text.size() && text[k + 2] == '\n') {
      k += 3;
    } else if (k + 1 < text.size() &&
               (after = DecodeEscape(text, k, &decoded)) != 0) {
      lit += decoded;
      source->literal_at.push_back(k);
      k = after;
    } else {
      return Fail(k, UnknownEscape(text, k), failure);
    }
  }
  source->close_quote = k;
  *pos = k + 1;
  return true;
}

// The macro call after the literal: q, (, an empty argument, a comma, the
// text of main, and the ) that ends the file.
bool ReadMacroCall(std::string_view text, size_t pos, Source* source,
                   Failure* failure) {
  const size_t call = SkipSpace(text, pos);
  size_t c = call;
  for (const char want : {'q', '(', ','}) {
    if (c >= text.size() || text[c] != want)
      return Fail(call, "no macro call q(, after the literal", failure);
    c = want == ',' ? c + 1 : SkipSpace(text, c + 1);
  }
  const size_t main_begin = c;
  size_t close = text.size();
  while (close > main_begin && IsWhiteSpace(text[close - 1]))
    --close;
  if (close == main_begin || text[close - 1] != ')')
    return Fail(close, "the macro call does not end with )", failure);
  source->main_raw =
      std::string(text.substr(main_begin, close - 1 - main_begin));
  source->main_text = Stringize(source->main_raw, &source->main_at);
  for (size_t& at : source->main_at)
    at += main_begin;
  source->main_begin = main_begin;
  source->close_paren = close - 1;
  return true;
}

}  // namespace

bool ReadSource(std::string_view text, Source* source, Failure* failure) {
  size_t pos = 0;
  return ReadDirectives(text, source, &pos, failure) &&
         ReadLiteral(text, pos, source, &pos, failure) &&
         ReadMacroCall(text, pos, source, failure);
}

std::string StoredPreamble(const Source& source) {
  return source.include_line + "   " + source.define_line + "   " +
         source.declaration + "\"";
}

bool SplitLiteral(const Source& source, std::string* codes,
                  std::vector<std::string>* caption, std::string* err) {
  const std::string marker = "N[]=\"";
  const size_t at = source.literal.find(marker);
  if (at == std::string::npos || source.literal.empty() ||
      source.literal.back() != '"') {
    *err =
        "the literal does not repeat the declaration of N and end with a "
        "double quote";
    return false;
  }
  const std::string rest = source.literal.substr(
      at + marker.size(), source.literal.size() - 1 - at - marker.size());
  std::vector<std::string> words;
  std::string word;
  for (char ch : rest + " ") {
    if (IsWhiteSpace(ch)) {
      if (!word.empty())
        words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (words.size() < 2) {
    *err = "the literal holds no caption after the picture codes";
    return false;
  }
  *codes = words[0];
  caption->assign(words.begin() + 1, words.end());
  return true;
}

}  // namespace portrait
