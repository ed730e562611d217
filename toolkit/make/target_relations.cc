#include "make/target_relations.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "check/analysis.h"
#include "model/location.h"

namespace portrait {

namespace {

// "NAME: what", a message about the file as a whole.
std::string About(const std::string& name, const std::string& what) {
  return Format(name, std::string_view(), InputFailure(what));
}

// The JSON key of figure `f`.
std::string KeyOf(Figure f) {
  for (const FigureName& n : FigureNames())
    if (n.figure == f)
      return std::string(n.key);
  return "";
}

// The fewest rows a picture has: the two directive rows and one of text.
constexpr size_t kFewestRows = 3;

// A value a relation reads: a target, a fact of the text or a number.
struct Operand {
  std::string name;              // empty for a bare number
  std::optional<int64_t> value;  // unset when not targeted
};

// `coef` times one operand, or times the product of two.
struct Term {
  int64_t coef = 1;
  Operand a;
  std::optional<Operand> b;

  // True when every operand is known.
  bool Known() const { return a.value && (!b || b->value); }
  // Its value, when known.
  int64_t Value() const { return coef * *a.value * (b ? *b->value : 1); }
};

// How the left side of a relation stands to its right.
enum class Order { kEqual, kAtMost, kLess, kAtLeast };

// A relation between two sums of terms, and why it holds.
struct Relation {
  std::vector<Term> left;
  Order order;
  std::vector<Term> right;
  std::string why;
};

// An operand from a target, unset when it is not given.
Operand Target(std::string name, const std::optional<size_t>& v) {
  Operand o{std::move(name), std::nullopt};
  if (v)
    o.value = static_cast<int64_t>(*v);
  return o;
}

// A known number, named or bare.
Term Number(size_t v, std::string name = "") {
  return Term{1, Operand{std::move(name), static_cast<int64_t>(v)}, {}};
}

// The product of two terms' operands.
Term Product(const Term& a, const Term& b) { return Term{1, a.a, b.a}; }

// The most spaces one space code of `codes` writes; unset without codes.
std::optional<size_t> WidestSpaceCode(const std::optional<std::string>& codes) {
  if (!codes)
    return std::nullopt;
  size_t widest = 0;
  for (char c : *codes)
    if (IsSpaceCode(c))
      widest = std::max(widest, static_cast<size_t>(c - kSpaceBase));
  return widest;
}

// The relations that hold within every picture.
std::vector<Relation> PictureRelations(const PictureTargets& p,
                                       const TextFacts& facts) {
  using enum Figure;
  using enum Order;
  auto f = [&p](Figure x, int64_t coef = 1) {
    return Term{coef, Target(KeyOf(x), p[x]), {}};
  };
  const Term text = Number(facts.text_slots, "the text's slots");
  const std::string spaces =
      fmt::format("a space code writes at most {} spaces", kMaxSpaceRun);
  const Term run = {1,
                    Target("the widest space code of first_codes",
                           WidestSpaceCode(p.first_codes)),
                    {}};
  // One relation a row: left, order, right, why.
  // clang-format off
  return {
      {{f(kRows)}, kEqual, {f(kRowBreaks), Number(1)},
       "a row break ends each row but the last"},
      {{f(kCodesRead)}, kEqual, {f(kRowBreaks), f(kSpaceCodes), f(kTextCodes)},
       "each code read is a row break, a space code or a text code"},
      {{f(kSlotsOffered), f(kSlotsSpare, -1)}, kEqual,
       {text, f(kRowsContinued)},
       "the slots used hold the text and a backslash for each continued row"},
      {{f(kSlotsSpare)}, kAtMost, {Number(kMaxTextRun - 1)},
       "a whole text code to spare would not be read"},
      {{f(kSlotsSpare)}, kLess, {f(kSlotsOffered)},
       "the last text code writes something"},
      {{f(kPrinted)}, kEqual,
       {f(kSlotsOffered), f(kSlotsSpare, -1), f(kSpaceSlots), f(kRowBreaks)},
       "a picture prints the slots it uses, its spaces and its newlines"},
      {{f(kPrinted)}, kEqual,
       {text, f(kRowsContinued), f(kSpaceSlots), f(kRowBreaks)},
       "a picture prints its text, a backslash for each continued row, its "
       "spaces and its newlines"},
      {{f(kPrinted)}, kAtMost, {Number(kOutputLimit, "the output limit")},
       "the program's buffer holds no more"},
      {{f(kRowsContinued)}, kAtMost, {f(kRowBreaks)},
       "a continued row is ended by a row break"},
      {{Product(f(kRows), f(kWidestRow))}, kAtLeast,
       {f(kPrinted), f(kRowBreaks, -1)},
       "the rows must hold the characters printed"},
      {{f(kSpaceSlots)}, kAtMost, {f(kSpaceCodes, kMaxSpaceRun)}, spaces},
      {{f(kSlotsOffered)}, kAtMost, {f(kTextCodes, kMaxTextRun)},
       fmt::format("a text code offers at most {} slots", kMaxTextRun)},
      {{f(kSlotsOffered)}, kAtLeast, {f(kTextCodes)},
       "a text code offers at least one slot"},
      {{f(kLongestSpaceRun)}, kAtMost, {Number(kMaxSpaceRun)}, spaces},
      {{f(kLongestSpaceRun)}, kAtMost, {f(kSpaceSlots)},
       "the longest run is among the spaces written"},
      {{f(kLongestSpaceRun)}, kAtLeast, {run},
       "the first codes write that run"},
      {{f(kLongestTextStretch)}, kAtMost, {f(kSlotsOffered)},
       "the longest stretch is among the slots offered"},
      {{f(kCodesAfterSplice)}, kLess, {f(kCodesRead)},
       "the splice is made by a code read"},
  };
  // clang-format on
}

// The bounds that need nothing of the text: a picture has the directive
// rows and a row of text; the program's buffer holds its widest row and a
// newline for each row break, something for every code it reads, and the
// whole compacted text.
std::vector<Relation> SizeRelations(const Targets& t) {
  using enum Order;
  const Term limit = Number(kOutputLimit, "the output limit");
  const std::string why = "the program's buffer holds no more";
  std::vector<Relation> all;
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& p = t.pictures[k];
    auto f = [&p, k](Figure x) {
      return Term{1, Target(PictureName(k) + " " + KeyOf(x), p[x]), {}};
    };
    all.push_back({{f(Figure::kRows)},
                   kAtLeast,
                   {Number(kFewestRows)},
                   "a picture has its two directive rows and a row of text "
                   "at least"});
    all.push_back({{f(Figure::kWidestRow), f(Figure::kRows)},
                   kAtMost,
                   {limit, Number(1)},
                   "a picture prints its widest row and a newline between "
                   "rows, and " +
                       why});
    all.push_back({{f(Figure::kCodesRead)},
                   kAtMost,
                   {limit},
                   "every code read prints something, and " + why});
    all.push_back({{f(Figure::kFirstCode)},
                   kLess,
                   {limit},
                   "a picture prints the compacted text, and " + why});
  }
  auto given = [](std::string name, const std::optional<size_t>& v) {
    return Term{1, Target(std::move(name), v), {}};
  };
  const std::string text = "a picture prints the compacted text, and " + why;
  all.push_back({{given("codes_begin", t.codes_begin)}, kLess, {limit}, text});
  all.push_back(
      {{given("caption_begin", t.caption_begin)}, kLess, {limit}, text});
  all.push_back({{given("quote", t.quote)}, kLess, {limit}, text});
  all.push_back({{given("close", t.close)}, kLess, {limit}, text});
  all.push_back({{given("compacted", t.compacted)}, kAtMost, {limit}, text});
  return all;
}

// The relations between the pictures, the parts and the text.
std::vector<Relation> AcrossRelations(const Targets& t,
                                      const TextFacts& facts) {
  using enum Order;
  auto f = [&t](size_t k, Figure x) {
    return Term{
        1, Target(PictureName(k) + " " + KeyOf(x), t.pictures[k][x]), {}};
  };
  auto given = [](std::string name, const std::optional<size_t>& v) {
    return Term{1, Target(std::move(name), v), {}};
  };
  const Term preamble = Number(facts.preamble, "the preamble");
  // One relation a row: left, order, right, why.
  // clang-format off
  std::vector<Relation> all = {
      {{f(0, Figure::kFirstCode)}, kEqual, {preamble},
       "the first picture begins after the preamble"},
      {{given("codes_begin", t.codes_begin)}, kEqual, {preamble},
       "the codes begin after the preamble"}};
  for (size_t k = 0; k + 1 < kPictures; ++k)
    all.push_back({{f(k + 1, Figure::kFirstCode)}, kEqual,
                   {f(k, Figure::kFirstCode), f(k, Figure::kCodesRead)},
                   "a picture begins where the one before ends"});
  Relation caption = {{given("caption_begin", t.caption_begin)}, kAtLeast,
                      {preamble},
                      "the caption follows the codes read and the spare codes"};
  for (size_t k = 0; k < kPictures; ++k)
    caption.right.push_back(f(k, Figure::kCodesRead));
  caption.right.push_back(Number(kMinSpareCodes, "the spare codes"));
  all.push_back(caption);
  all.push_back({{given("caption_begin", t.caption_begin)}, kAtMost,
                 {given("quote", t.quote)}, "the caption ends at the quote"});
  all.push_back({{given("quote", t.quote)}, kLess, {given("close", t.close)},
                 "main follows the quote"});
  all.push_back({{given("compacted", t.compacted)}, kEqual,
                 {given("close", t.close), Number(1)},
                 "the close is the last character"});
  // clang-format on
  return all;
}

// The known terms of one side of a relation: their sum as shown, and which
// way its unknown terms could move it.
struct Side {
  int64_t sum = 0;
  std::string shown;
  bool bare = true;   // shown is one operand, the sum needs no showing
  bool up = false;    // an unknown term could raise it
  bool down = false;  // an unknown term could lower it
};

// "name value", or the bare value.
std::string Shown(const Operand& o) {
  return o.name.empty() ? fmt::format("{}", *o.value)
                        : fmt::format("{} {}", o.name, *o.value);
}

// Adds up the known terms of `terms`.
Side Sum(const std::vector<Term>& terms) {
  Side s;
  for (const Term& t : terms) {
    if (!t.Known()) {
      (t.coef > 0 ? s.up : s.down) = true;
      continue;
    }
    const int64_t scale = t.coef < 0 ? -t.coef : t.coef;
    std::string term = scale == 1 ? "" : fmt::format("{} * ", scale);
    term += Shown(t.a) + (t.b ? " * " + Shown(*t.b) : "");
    s.bare = s.shown.empty() && scale == 1 && !t.b;
    s.shown += s.shown.empty() ? (t.coef < 0 ? "-" : "")
                               : (t.coef < 0 ? " - " : " + ");
    s.shown += term;
    s.sum += t.Value();
  }
  return s;
}

// The side as a message shows it.
std::string Shown(const Side& s) {
  if (s.shown.empty())
    return "0";
  return s.bare ? s.shown : fmt::format("{} = {}", s.shown, s.sum);
}

// Why `r` cannot hold, whatever the targets not given are, or "" when it
// can. The sides differ by the known difference, or by any more or less
// as the unknown terms could move them; the order allows a range of it.
std::string Refusal(const Relation& r) {
  constexpr int64_t kLow = std::numeric_limits<int64_t>::min();
  constexpr int64_t kHigh = std::numeric_limits<int64_t>::max();
  const Side left = Sum(r.left), right = Sum(r.right);
  const int64_t d = left.sum - right.sum;
  const int64_t lo = left.down || right.up ? kLow : d;
  const int64_t hi = left.up || right.down ? kHigh : d;
  const int64_t allowed_lo =
      r.order == Order::kEqual || r.order == Order::kAtLeast ? 0 : kLow;
  const int64_t allowed_hi = r.order == Order::kAtLeast ? kHigh
                             : r.order == Order::kLess  ? -1
                                                        : 0;
  if (lo <= allowed_hi && allowed_lo <= hi)
    return "";
  const char* verb = d < 0 ? "is less than" : d > 0 ? "is more than" : "equals";
  return fmt::format("{} {} {}: {}", Shown(left), verb, Shown(right), r.why);
}

// The directive rows as the forge writes them into the first codes; each
// kAnySpace stands for any number of space codes, none included: an indent
// wider than one space code takes several.
constexpr char kAnySpace = '?';
std::string DirectiveRows(const TextFacts& facts) {
  auto text = [](size_t n) { return static_cast<char>(kTextBase + n); };
  const char row_break = static_cast<char>(kRowBreakCode);
  return {kAnySpace,
          text(facts.include_length),
          row_break,
          kAnySpace,
          text(facts.define_word),
          static_cast<char>(kSpaceBase + 1),
          text(facts.define_rest),
          row_break};
}

// True when `codes` open with `rows`, as far as they go: wide indents can
// leave the directive rows unfinished after eight codes.
bool OpensWith(std::string_view codes, std::string_view rows) {
  size_t k = 0;
  for (char want : rows) {
    if (k == codes.size())
      return true;
    if (want == kAnySpace) {
      while (k < codes.size() && IsSpaceCode(codes[k]))
        ++k;
    } else if (k < codes.size() && codes[k] == want) {
      ++k;
    } else {
      return false;
    }
  }
  return true;
}

// Why the first codes and the regular form cannot open the picture, or "".
std::string FirstCodesRefusal(const PictureTargets& p, const TextFacts& facts) {
  if (!p.first_codes)
    return "";
  const std::string& codes = *p.first_codes;
  const std::string rows = DirectiveRows(facts);
  if (codes.size() != kFirstCodes)
    return fmt::format("first_codes {} holds {} codes, not {}",
                       QuotedCut(codes), codes.size(), kFirstCodes);
  if (!OpensWith(codes, rows))
    return fmt::format(
        "first_codes {} do not open with the directive rows {}, each {} "
        "space codes or none",
        Quoted(codes), Quoted(rows), kAnySpace);
  if (p.regular == true && !IsSpaceCode(codes[0]))
    return fmt::format(
        "regular is true, yet first_codes {} do not begin "
        "with a space code",
        Quoted(codes));
  return "";
}

// Every refusal of `refusals`, one a line; false when there is any.
bool Refused(const std::vector<std::string>& refusals, std::string* err) {
  std::string all;
  for (const std::string& r : refusals) {
    if (!all.empty())
      all += '\n';
    all += r;
  }
  if (!all.empty())
    *err = all;
  return all.empty();
}

}  // namespace

bool CheckTargetSizes(const Targets& targets, std::string* err) {
  std::vector<std::string> refusals;
  for (const Relation& r : SizeRelations(targets)) {
    const std::string why = Refusal(r);
    if (!why.empty())
      refusals.push_back(About(targets.name, why));
  }
  return Refused(refusals, err);
}

bool CheckTargets(const Targets& targets, const TextFacts& facts,
                  std::string* err) {
  std::vector<std::string> refusals;
  auto refuse = [&](const std::string& scope, const std::string& why) {
    if (!why.empty())
      refusals.push_back(About(targets.name, scope + why));
  };
  for (const Relation& r : SizeRelations(targets))
    refuse("", Refusal(r));
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& p = targets.pictures[k];
    const std::string scope = PictureName(k) + ": ";
    for (const Relation& r : PictureRelations(p, facts))
      refuse(scope, Refusal(r));
    refuse(scope, FirstCodesRefusal(p, facts));
  }
  for (const Relation& r : AcrossRelations(targets, facts))
    refuse("", Refusal(r));
  return Refused(refusals, err);
}

}  // namespace portrait
