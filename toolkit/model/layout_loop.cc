/*
 * Decides whether a given main is the one loop the model covers, comparing tokens instead of
 * characters so that spacing is free. The reference text is lexed on first use, with the positions
 * of its probe values, and kept for later calls. The main under test is walked beside it up to the
 * first difference, whose offset then becomes the place of the failure.
 */
#include "model/layout_loop.h"

#include <fmt/core.h>

#include <cassert>
#include <vector>

#include "model/lexer.h"
#include "model/probe.h"

namespace portrait {

// The pieces join with no newline, so the indent is what keeps `else` and `for` apart. A code of
// 35 to 91 writes its value less 34 in spaces: 91 gives 57. One of 93 to 126 copies at most its
// value less 92 characters: 126 gives 34. At the seventh quote four characters are stored
// backwards, to be read forward as 34, 113, 40, 44.
const std::string_view kLayoutLoop =
    "int main() {"
    "  for (y = o = N; *y; y++)"
    "    if (*y - 32)"
    "      *o++ = *y;"
    "  *o++ = 41;"
    "  *o = 0;"
    "  s = N + (sizeof ('y') > 1 ? 77 : *d ? 502 : 1009);"
    "  y = N;"
    "  o = o_;"
    "  for (i = 0; *y; s++) {"
    "    if (*s == 33) {"
    "      if (i > 2 && i < 8) {"
    "        o[-1] = 92;"
    "        y--;"
    "      }"
    "      *o++ = 10;"
    "    } else"
    "      for (h = *s % 92; h > 34; h--)"
    "        *o++ = 32;"
    "    for (n = *s; n > 92 && *y; n--)"
    "      if (*y - 34)"
    "        *o++ = *y++;"
    "      else {"
    "        if (++i > 3 && i < 8) {"
    "          *o++ = 92;"
    "          n--;"
    "        }"
    "        *o++ = 34;"
    "        y = i - 3 ? y + 1 : N;"
    "        if (i == 7) {"
    "          *--y = 44;"
    "          *--y = 40;"
    "          *--y = 113;"
    "          *--y = 34;"
    "        }"
    "      }"
    "  }"
    "  *o = 0;"
    "  return 0 > puts (o_) || fflush (0);"
    "}";

namespace {

// The token indices of the three probe values in `text`.
bool ProbeTokens(std::string_view text, const std::vector<size_t>& at,
                 std::vector<size_t>* indices) {
  ProbeSite site;
  std::string err;
  if (!FindProbe(text, &site, &err))
    return false;
  for (size_t k = 0; k < at.size(); ++k)
    for (size_t offset : site.offset)
      if (at[k] == offset)
        indices->push_back(k);
  return indices->size() == site.offset.size();
}

// The tokens of the layout loop and where its probe values stand among
// them, lexed once.
struct LoopTokens {
  Spelled spelled;
  std::vector<size_t> probe;
};

const LoopTokens& Loop() {
  static const LoopTokens loop = [] {
    LoopTokens t;
    std::string err;
    // The loop is a constant that the lexer reads whole.
    [[maybe_unused]] const bool lexed = Spell(kLayoutLoop, 0, &t.spelled, &err);
    assert(lexed);
    // MatchesLayoutLoop reads probe[0] to probe[2] with no size check, so all three must be found
    // here.
    ProbeTokens(kLayoutLoop, t.spelled.at, &t.probe);
    return t;
  }();
  return loop;
}

}  // namespace

bool MatchesLayoutLoop(std::string_view main_text, size_t* at,
                       std::string* what) {
  const std::vector<std::string_view>& want = Loop().spelled.words;
  const std::vector<size_t>& probe = Loop().probe;
  Spelled spelled;
  std::string err;
  const std::vector<std::string_view>& got = spelled.words;
  const std::vector<size_t>& got_at = spelled.at;
  if (!Spell(main_text, 0, &spelled, &err)) {
    *at = 0;
    *what = "the text of main does not read as C";
    return false;
  }
  for (size_t k = 0; k < want.size(); ++k) {
    const bool is_probe = k == probe[0] || k == probe[1] || k == probe[2];
    // Only plain decimal digits count: a probe value may read 80, but not 0x50 or 80u.
    const bool value =
        k < got.size() && !got[k].empty() &&
        got[k].find_first_not_of("0123456789") == std::string_view::npos;
    if (k < got.size() && (got[k] == want[k] || (is_probe && value)))
      continue;
    *at = k < got.size() ? got_at[k] : main_text.size();
    *what = fmt::format(
        "the text of main {} where the layout loop has `{}`; the model "
        "predicts what that loop prints, not this one (check "
        "--compile-anyway builds and runs it)",
        k < got.size() ? fmt::format("has `{}`", got[k]) : "ends", want[k]);
    return false;
  }
  // A shorter main has already returned from the walk, so unequal sizes here mean extra tokens and
  // got[want.size()] exists.
  if (got.size() == want.size())
    return true;
  *at = got_at[want.size()];
  *what = fmt::format(
      "the text of main goes on with `{}` after the layout loop ends; the "
      "model predicts what that loop prints, not this one (check "
      "--compile-anyway builds and runs it)",
      got[want.size()]);
  return false;
}

bool MainIsTheLayoutLoop(const Source& source, Failure* failure) {
  // When main stops short this becomes the length of its text, which may have no entry in main_at;
  // the closing parenthesis is then the place.
  size_t at = 0;
  std::string what;
  if (MatchesLayoutLoop(source.main_text, &at, &what))
    return true;
  *failure = RuleFailure(what, at < source.main_at.size() ? source.main_at[at]
                                                          : source.close_paren);
  return false;
}

}  // namespace portrait
