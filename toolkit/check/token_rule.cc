#include "check/token_rule.h"

#include <fmt/core.h>

#include <array>

#include "model/lexer.h"

namespace portrait {

namespace {

// Where the literal of N opens and closes in a printed text: its third
// double quote, and the first unescaped one after it. npos when absent.
void FindLiteral(std::string_view printed, size_t* open, size_t* close) {
  *open = *close = std::string_view::npos;
  size_t k = std::string_view::npos;
  for (int quotes = 0; quotes < kOpeningQuote; ++quotes) {
    k = printed.find('"', k + 1);
    if (k == std::string_view::npos)
      return;
  }
  *open = k;
  // Each backslash escapes the character after it, so a quote is escaped
  // when an odd run of backslashes stands right before it; the run stops
  // at the opening quote at the latest.
  for (size_t q = printed.find('"', k + 1); q != std::string_view::npos;
       q = printed.find('"', q + 1)) {
    size_t run = 0;
    while (printed[q - 1 - run] == '\\')
      ++run;
    if (run % 2 == 0) {
      *close = q;
      return;
    }
  }
}

// Where a picture's tokens first part from the file's.
struct Divergence {
  bool found = false;
  bool in_tail = false;  // after the literal, not before it
  size_t index = 0;      // the token where they part
  std::string spelled;   // what the picture prints there
  size_t out = 0;        // output offset to blame
  std::string what;
};

// Compares the tokens `got` of one part of a printed text with the file's
// tokens `want`; true, with `divergence` filled in, where they part.
bool Compare(const Spelled& got, const Spelled& want, size_t text_end,
             Divergence* divergence) {
  size_t j = 0;
  while (j < got.words.size() && j < want.words.size() &&
         got.words[j] == want.words[j])
    ++j;
  if (j == got.words.size() && j == want.words.size())
    return false;
  const std::string_view g = j < got.words.size() ? got.words[j] : "";
  const std::string_view w = j < want.words.size() ? want.words[j] : "";
  divergence->found = true;
  divergence->index = j;
  divergence->spelled = std::string(g);
  // A printed part that ran out of tokens first parts at the text's end,
  // where it prints nothing of the source's token.
  if (!g.empty() && g.size() < w.size() && w.starts_with(g)) {
    divergence->out = got.at[j] + g.size();
    divergence->what =
        fmt::format("breaks the token {} after {}", Quoted(w), Quoted(g));
  } else if (w.size() < g.size() && g.starts_with(w)) {
    divergence->out = got.at[j] + w.size();
    divergence->what = fmt::format(
        "joins {} and what follows into {} with nothing "
        "between them",
        Quoted(w), Quoted(g));
  } else {
    divergence->out = j < got.at.size() ? got.at[j] : text_end;
    divergence->what =
        fmt::format("prints {} where the source has {}", Quoted(g), Quoted(w));
  }
  return true;
}

// Checks the printed text of picture `k` against the file's tokens before
// and after the literal.
void CheckPicture(const Analysis& a, size_t k, const Spelled& head,
                  const Spelled& tail, Divergence* divergence,
                  std::vector<Fault>* out) {
  const std::string& t = a.layouts[k].text;
  size_t open, close;
  FindLiteral(t, &open, &close);
  if (close == std::string::npos)
    return;  // the literal rows are at fault, and reported
  if (close + 1 < t.size() && !IsWhiteSpace(t[close + 1]))
    out->push_back(Fault{a.CodeAt(k, close), Rule::kTokens,
                         a.RowName(k, close) +
                             " writes q right after the literal's closing "
                             "quote; C++11 reads them as one token"});
  std::string err;
  for (int part = 0; part < 2; ++part) {
    Spelled got;
    const size_t from = part ? close + 1 : 0;
    const size_t to = part ? t.size() : open;
    if (!Spell(std::string_view(t).substr(from, to - from), from, &got, &err))
      continue;
    divergence->in_tail = part;
    if (Compare(got, part ? tail : head, t.empty() ? 0 : t.size() - 1,
                divergence))
      return;
  }
}

// When every picture parts from the file at the same token in the same way,
// it is the file that breaks the program's tokens.
bool BlameFile(const Analysis& a,
               const std::array<Divergence, kPictures>& divergences,
               const Spelled& head, const Spelled& tail,
               std::vector<Fault>* out) {
  for (size_t k = 0; k < kPictures; ++k)
    if (!a.Complete(k) || !divergences[k].found ||
        divergences[k].in_tail != divergences[0].in_tail ||
        divergences[k].index != divergences[0].index ||
        divergences[k].spelled != divergences[0].spelled)
      return false;
  const Spelled& want = divergences[0].in_tail ? tail : head;
  if (divergences[0].index >= want.words.size())
    return false;
  out->push_back(Fault{
      want.at[divergences[0].index], Rule::kTokens,
      fmt::format("the source writes {} where every picture prints {}; white "
                  "space here splits or joins a token",
                  Quoted(want.words[divergences[0].index]),
                  Quoted(divergences[0].spelled))});
  return true;
}

}  // namespace

void CheckTokens(const Analysis& a, std::vector<Fault>* out) {
  const Source& s = a.program.source;
  const std::string_view text = a.text;
  std::string err;
  Spelled head, tail;
  if (!Spell(text.substr(s.text_begin, s.open_quote - s.text_begin),
             s.text_begin, &head, &err) ||
      !Spell(text.substr(s.close_quote + 1), s.close_quote + 1, &tail, &err)) {
    out->push_back(Fault{0, Rule::kTokens, err});
    return;
  }
  if (s.close_quote + 1 < text.size() && !IsWhiteSpace(text[s.close_quote + 1]))
    out->push_back(Fault{s.close_quote + 1, Rule::kTokens,
                         "nothing stands between the literal's closing quote "
                         "and q; C++11 reads them as one token"});
  std::array<Divergence, kPictures> divergences;
  for (size_t k = 0; k < kPictures; ++k)
    if (a.Complete(k))
      CheckPicture(a, k, head, tail, &divergences[k], out);
  if (BlameFile(a, divergences, head, tail, out))
    return;
  for (size_t k = 0; k < kPictures; ++k)
    if (divergences[k].found)
      out->push_back(
          Fault{a.CodeAt(k, divergences[k].out), Rule::kTokens,
                a.RowName(k, divergences[k].out) + " " + divergences[k].what});
}

}  // namespace portrait
