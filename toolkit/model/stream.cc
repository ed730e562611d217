#include "model/stream.h"

#include <fmt/core.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "model/codes.h"
#include "model/compaction.h"
#include "model/interpreter.h"
#include "model/lexer.h"

namespace portrait {

namespace {

// The text between the literal's closing quote and the end of the text, as
// the macro call reads: main between `q(,` and `)`.
constexpr std::string_view kCallOpen = "q(, ";
constexpr std::string_view kCallClose = " )";

// Lexes `spaced` into marked tokens: a boundary that needs white space is
// required, any other allowed. The token starting at offset `probe_at[k]`
// of `spaced` stands for probe value k.
bool MarkTokens(const std::string& spaced,
                const std::array<size_t, kPictures>* probe_at,
                std::vector<MarkedToken>* marked, std::string* err) {
  std::vector<Token> tokens;
  if (!Lex(spaced, &tokens, err))
    return false;
  marked->clear();
  for (size_t t = 0; t < tokens.size(); ++t) {
    const std::string_view spelled = std::string_view(spaced).substr(
        tokens[t].begin, tokens[t].end - tokens[t].begin);
    MarkedToken mark;
    mark.packed = RemoveSpaces(spelled);
    for (int k = 0; probe_at && k < 3; ++k)
      if ((*probe_at)[k] == tokens[t].begin)
        mark.probe = k;
    if (t + 1 < tokens.size()) {
      const std::string_view next = std::string_view(spaced).substr(
          tokens[t + 1].begin, tokens[t + 1].end - tokens[t + 1].begin);
      mark.after =
          MustSeparate(mark.packed, next) ? Place::kRequired : Place::kAllowed;
    }
    marked->push_back(std::move(mark));
  }
  return true;
}

// The spelling of `t` in the stream: its own characters, or the probe
// value it stands for in `values`.
std::string_view Spelled(const MarkedToken& t,
                         const std::array<std::string, kPictures>& values) {
  return t.probe < 0 ? std::string_view(t.packed) : values[t.probe];
}

// Marks `tokens` in the stream from `at`: nothing may stand inside a token,
// and each token's mark stands after it but the last one's. `length` gets
// the characters they take. Fails when the stream does not hold them there.
bool ApplyMarks(const std::vector<MarkedToken>& tokens,
                const std::array<size_t, kPictures>& probe, size_t at,
                Stream* stream, size_t* length, std::string* err) {
  const std::array<std::string, kPictures> values = {std::to_string(probe[0]),
                                                     std::to_string(probe[1]),
                                                     std::to_string(probe[2])};
  const std::string& chars = stream->chars;
  size_t p = at;
  for (const MarkedToken& t : tokens) {
    const std::string_view spelled = Spelled(t, values);
    if (chars.compare(p, spelled.size(), spelled) != 0) {
      std::string all;
      for (const MarkedToken& each : tokens)
        all += Spelled(each, values);
      *err = fmt::format("the text does not hold \"{}\" where expected", all);
      return false;
    }
    p += spelled.size();
  }
  p = at;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const size_t size = Spelled(tokens[t], values).size();
    for (size_t k = 1; k < size; ++k)
      stream->after[p + k] = Place::kForbidden;
    p += size;
    if (t + 1 < tokens.size())
      stream->after[p] = tokens[t].after;
  }
  *length = p - at;
  return true;
}

// Where the quotes of the text fall in the stream, as one endless text run
// writes it.
struct Quotes {
  std::array<size_t, kClosingQuote + 1> after{};  // just after the n-th quote
  std::vector<size_t> escapes;  // inside each escape, after its backslash
};

// Writes the whole text into the stream's characters as one endless text
// run would, and where its quotes fall into `quotes`.
bool EmitText(const std::string& compacted, Stream* stream, Quotes* quotes,
              std::string* err) {
  TextCursor text(compacted);
  std::string& out = stream->chars;
  out.clear();
  out.reserve(2 * compacted.size() + 8);
  while (!text.AtEnd()) {
    // Only a quote changes the count: the text up to it is taken at once.
    text.CopyPlain(&out, compacted.size());
    if (text.AtEnd())
      break;
    int slots;
    if (!text.Copy(&out, &slots, err))
      return false;
    if (text.quotes() > kClosingQuote) {
      *err = "the text holds more than four double quotes";
      return false;
    }
    if (slots == 2)
      quotes->escapes.push_back(out.size() - 1);
    quotes->after[text.quotes()] = out.size();
  }
  const int i = text.quotes();
  if (i != kClosingQuote) {
    *err = fmt::format("the text must hold four double quotes; it holds {}",
                       i > kOpeningQuote ? i - kOpeningQuote - 1 : i);
    return false;
  }
  return true;
}

// Marks the places inside the literal: a break may stand anywhere but right
// after a quote (a space run only) or inside an escape. Everything else is
// forbidden until the tokens are marked, and the end of the text allowed.
void MarkLiteral(const Quotes& quotes, Stream* stream) {
  const std::string& chars = stream->chars;
  const size_t open = quotes.after[kOpeningQuote];
  const size_t close = quotes.after[kClosingQuote];
  stream->after.assign(chars.size() + 1, Place::kForbidden);
  stream->continued.assign(chars.size() + 1, false);
  std::fill(stream->after.begin() + open, stream->after.begin() + close,
            Place::kAllowed);
  std::fill(stream->continued.begin() + open, stream->continued.begin() + close,
            true);
  // Right after a quote, the opening one too, a space run only, and no row
  // break that continues the literal.
  for (size_t quote = chars.find('"', open - 1);
       quote != std::string::npos && quote + 1 < close;
       quote = chars.find('"', quote + 1)) {
    stream->after[quote + 1] = Place::kSpaceOnly;
    stream->continued[quote + 1] = false;
  }
  for (size_t p : quotes.escapes) {
    stream->after[p] = Place::kForbidden;
    stream->continued[p] = false;
  }
  stream->after[chars.size()] = Place::kAllowed;
  stream->closing_quote = quotes.after[kClosingQuote];
}

// The two directive rows, then the declaration up to the opening quote.
bool MarkPreamble(const StreamParts& prepared, Stream* stream,
                  std::string* err) {
  stream->include_length = prepared.include_length;
  stream->define_word = prepared.define_word;
  stream->define_rest = prepared.define_rest;
  stream->head = prepared.head.size();
  if (stream->chars.compare(0, prepared.head.size(), prepared.head) != 0) {
    *err = "the text does not start with the two directive lines";
    return false;
  }
  stream->after[stream->include_length] = Place::kRequired;
  stream->after[stream->include_length + stream->define_word] =
      Place::kRequired;
  stream->after[stream->head] = Place::kRequired;
  size_t length = 0;
  if (!ApplyMarks(prepared.declaration, {}, stream->head, stream, &length, err))
    return false;
  const size_t open = stream->head + length;
  if (open >= stream->chars.size() || stream->chars[open] != '"') {
    *err = "the declaration is not followed by the opening quote";
    return false;
  }
  stream->after[open] = Place::kAllowed;
  return true;
}

// After the closing quote: the macro call and main.
bool MarkCall(const StreamParts& prepared,
              const std::array<size_t, kPictures>& probe, Stream* stream,
              std::string* err) {
  const size_t closing = stream->closing_quote;
  size_t length = 0;
  if (!ApplyMarks(prepared.call, probe, closing, stream, &length, err))
    return false;
  stream->after[closing] = prepared.after_literal;
  if (closing + length != stream->chars.size()) {
    *err = "the text of main in the store does not match the macro call";
    return false;
  }
  return true;
}

// Builds the stream of `compacted` with the text cursor; `quotes` gets
// where its quotes fall.
bool Build(const std::string& compacted, const StreamParts& prepared,
           const std::array<size_t, kPictures>& probe, Stream* stream,
           Quotes* quotes, std::string* err) {
  if (!EmitText(compacted, stream, quotes, err))
    return false;
  MarkLiteral(*quotes, stream);
  return MarkPreamble(prepared, stream, err) &&
         MarkCall(prepared, probe, stream, err);
}

// Builds the stream of `compacted` with the text cursor and keeps it in
// `maker`. It may be stretched when the stand-ins stand where the text is
// read the second time, right after the opening quote (the sixth quote),
// and the probe tokens are found after the closing one.
bool Keep(const std::string& compacted, size_t codes,
          const std::array<size_t, kPictures>& probe, StreamMaker* maker,
          std::string* err) {
  Quotes quotes;
  Stream& kept = maker->kept;
  maker->has_kept = false;
  if (!Build(compacted, maker->parts, probe, &kept, &quotes, err))
    return false;
  maker->codes_at = quotes.after[kSpliceQuote - 1];
  maker->codes = codes;
  maker->probe = probe;
  if (kept.chars.find_first_not_of(kStandInCode, maker->codes_at) <
      maker->codes_at + codes)
    return true;
  const std::array<size_t, kPictures> counts = DigitCounts(probe);
  size_t at = kept.closing_quote, found = 0;
  for (const MarkedToken& t : maker->parts.call) {
    if (t.probe >= 0) {
      maker->probe_at[t.probe] = at;
      ++found;
    }
    at += t.probe < 0 ? t.packed.size() : counts[t.probe];
  }
  maker->has_kept = found == 3;
  return true;
}

// Makes in `stream` the kept stream with `codes` stand-ins and the digits
// of `probe`, which have the digit counts of the kept values. After a
// stand-in, inside the literal, a break may always stand and continues it.
void Stretch(const StreamMaker& maker, size_t codes,
             const std::array<size_t, kPictures>& probe, Stream* stream) {
  const Stream& kept = maker.kept;
  const size_t at = maker.codes_at, rest = at + maker.codes;
  const size_t size = kept.chars.size() + codes - maker.codes;
  *stream = Stream();
  stream->chars.reserve(size);
  stream->after.reserve(size + 1);
  stream->continued.reserve(size + 1);
  stream->chars.append(kept.chars, 0, at);
  stream->chars.append(codes, kStandInCode);
  stream->chars.append(kept.chars, rest);
  stream->after.assign(kept.after.begin(), kept.after.begin() + at + 1);
  stream->after.insert(stream->after.end(), codes, Place::kAllowed);
  stream->after.insert(stream->after.end(), kept.after.begin() + rest + 1,
                       kept.after.end());
  stream->continued.assign(kept.continued.begin(),
                           kept.continued.begin() + at + 1);
  stream->continued.insert(stream->continued.end(), codes, true);
  stream->continued.insert(stream->continued.end(),
                           kept.continued.begin() + rest + 1,
                           kept.continued.end());
  stream->include_length = kept.include_length;
  stream->define_word = kept.define_word;
  stream->define_rest = kept.define_rest;
  stream->head = kept.head;
  stream->closing_quote = kept.closing_quote + codes - maker.codes;
  for (size_t k = 0; k < 3; ++k)
    fmt::format_to(
        stream->chars.data() + maker.probe_at[k] + codes - maker.codes, "{}",
        probe[k]);
}

}  // namespace

std::array<size_t, kPictures> DigitCounts(
    const std::array<size_t, kPictures>& values) {
  return {fmt::formatted_size("{}", values[0]),
          fmt::formatted_size("{}", values[1]),
          fmt::formatted_size("{}", values[2])};
}

bool PrepareStream(const Source& parts, const ProbeSite* probe,
                   StreamParts* prepared, std::string* err) {
  const size_t word = parts.define_line.find(' ');
  if (word == std::string::npos) {
    *err = "the #define line has no space after #define";
    return false;
  }
  prepared->include_length = RemoveSpaces(parts.include_line).size();
  prepared->define_word = word;
  prepared->define_rest = RemoveSpaces(parts.define_line.substr(word)).size();
  prepared->head =
      RemoveSpaces(parts.include_line) + RemoveSpaces(parts.define_line);
  std::array<size_t, kPictures> probe_at{};
  for (size_t k = 0; probe && k < 3; ++k)
    probe_at[k] = kCallOpen.size() + probe->offset[k];
  const std::string call =
      fmt::format("{}{}{}", kCallOpen, parts.main_text, kCallClose);
  // A literal directly followed by a name is one token in C++11, so a break
  // is required between the closing quote and q.
  prepared->after_literal =
      MustSeparate("\"\"", "q") ? Place::kRequired : Place::kAllowed;
  return MarkTokens(parts.declaration, nullptr, &prepared->declaration, err) &&
         MarkTokens(call, probe ? &probe_at : nullptr, &prepared->call, err);
}

bool BuildStream(const std::string& compacted, const StreamParts& prepared,
                 const std::array<size_t, kPictures>& probe, Stream* stream,
                 std::string* err) {
  Quotes quotes;
  return Build(compacted, prepared, probe, stream, &quotes, err);
}

bool MakeStream(const std::string& compacted, size_t codes,
                const std::array<size_t, kPictures>& probe, StreamMaker* maker,
                Stream* stream, std::string* err) {
  if (maker->has_kept && DigitCounts(probe) == DigitCounts(maker->probe)) {
    Stretch(*maker, codes, probe, stream);
    return true;
  }
  if (!Keep(compacted, codes, probe, maker, err))
    return false;
  *stream = maker->kept;
  return true;
}

bool BuildStream(const std::string& compacted, const Source& parts,
                 Stream* stream, std::string* err) {
  StreamParts prepared;
  return PrepareStream(parts, nullptr, &prepared, err) &&
         BuildStream(compacted, prepared, {}, stream, err);
}

}  // namespace portrait
