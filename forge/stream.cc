#include "stream.h"

#include "compaction.h"
#include "interpreter.h"
#include "lexer.h"

namespace portrait {

namespace {

// Marks the token boundaries of `spaced`, whose characters without spaces
// stand in the stream from `at`: a boundary that needs white space is
// required, any other allowed; inside a token nothing may stand.
bool MarkTokens(const std::string& spaced, size_t at, Stream* stream,
                std::string* err) {
  const std::string packed = RemoveSpaces(spaced);
  if (stream->chars.compare(at, packed.size(), packed) != 0) {
    *err = "the text does not hold \"" + spaced + "\" where expected";
    return false;
  }
  std::vector<Token> tokens;
  if (!Lex(spaced, &tokens, err))
    return false;
  size_t p = at;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const std::string tok = RemoveSpaces(
        spaced.substr(tokens[t].begin, tokens[t].end - tokens[t].begin));
    for (size_t k = 1; k < tok.size(); ++k)
      stream->after[p + k] = Place::kForbidden;
    p += tok.size();
    if (t + 1 < tokens.size()) {
      const std::string next = spaced.substr(
          tokens[t + 1].begin, tokens[t + 1].end - tokens[t + 1].begin);
      stream->after[p] =
          MustSeparate(tok, next) ? Place::kRequired : Place::kAllowed;
    }
  }
  return true;
}

}  // namespace

bool BuildStream(const std::string& compacted, const Source& parts,
                 Stream* stream, std::string* err) {
  // Emit the whole text as one endless text run would.
  TextCursor text(compacted);
  std::string& out = stream->chars;
  out.clear();
  std::vector<int> quotes_after;  // quote count after each character
  std::vector<bool> half_escape;  // the backslash of an escaped quote
  while (!text.AtEnd()) {
    int slots;
    if (!text.Copy(&out, &slots, err))
      return false;
    if (text.quotes() > 8) {
      *err = "the text holds more than four double quotes";
      return false;
    }
    for (int k = 0; k < slots; ++k) {
      quotes_after.push_back(text.quotes());
      half_escape.push_back(slots == 2 && k == 0);
    }
  }
  const int i = text.quotes();
  if (i != 8) {
    *err = "the text must hold four double quotes; it holds " +
           std::to_string(i > 3 ? i - 4 : i);
    return false;
  }

  const size_t size = out.size();
  stream->after.assign(size + 1, Place::kForbidden);
  stream->continued.assign(size + 1, false);
  size_t closing = 0;
  for (size_t p = 1; p <= size; ++p) {
    const int q = quotes_after[p - 1];
    if (q == 8 && closing == 0)
      closing = p;
    if (q < 3 || q > 7)
      continue;
    if (half_escape[p - 1]) {
      stream->after[p] = Place::kForbidden;
    } else if (out[p - 1] == '"') {
      stream->after[p] = Place::kSpaceOnly;
    } else {
      stream->after[p] = Place::kAllowed;
      stream->continued[p] = true;
    }
  }
  stream->closing_quote = closing;
  stream->after[size] = Place::kAllowed;

  // The two directive rows, then the declaration up to the opening quote.
  stream->include_length = RemoveSpaces(parts.include_line).size();
  const size_t word = parts.define_line.find(' ');
  if (word == std::string::npos) {
    *err = "the #define line has no space after #define";
    return false;
  }
  stream->define_word = word;
  stream->define_rest = RemoveSpaces(parts.define_line.substr(word)).size();
  stream->head =
      stream->include_length + stream->define_word + stream->define_rest;
  const std::string head =
      RemoveSpaces(parts.include_line) + RemoveSpaces(parts.define_line);
  if (out.compare(0, head.size(), head) != 0) {
    *err = "the text does not start with the two directive lines";
    return false;
  }
  stream->after[stream->include_length] = Place::kRequired;
  stream->after[stream->include_length + stream->define_word] =
      Place::kRequired;
  stream->after[stream->head] = Place::kRequired;
  if (!MarkTokens(parts.declaration, stream->head, stream, err))
    return false;
  const size_t open = stream->head + RemoveSpaces(parts.declaration).size();
  if (open >= size || out[open] != '"') {
    *err = "the declaration is not followed by the opening quote";
    return false;
  }
  stream->after[open] = Place::kAllowed;

  // After the closing quote: the macro call and main. A literal directly
  // followed by a name is one token in C++11, so a break is required there.
  if (!MarkTokens("q(, " + parts.main_text + " )", closing, stream, err))
    return false;
  stream->after[closing] =
      MustSeparate("\"\"", "q") ? Place::kRequired : Place::kAllowed;
  if (closing + RemoveSpaces("q(," + parts.main_text + ")").size() != size) {
    *err = "the text of main in the store does not match the macro call";
    return false;
  }
  return true;
}

}  // namespace portrait
