#include "make/targets.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "check/analysis.h"
#include "model/difference.h"
#include "model/file.h"
#include "model/location.h"
#include "model/probe.h"

namespace portrait {

bool PictureTargets::Any() const {
  for (const std::optional<size_t>& c : counts)
    if (c)
      return true;
  return first_codes || regular;
}

namespace {

using Json = nlohmann::ordered_json;

// "NAME: what", a message about the file as a whole.
std::string About(const std::string& name, const std::string& what) {
  return Format(name, std::string_view(), Diagnostic{kNoPlace, what});
}

// The JSON key of figure `f`.
std::string KeyOf(Figure f) {
  for (const FigureName& n : FigureNames())
    if (n.figure == f)
      return std::string(n.key);
  return "";
}

// "a, b, c": the keys an object may hold.
template <typename Keys>
std::string Listed(const Keys& keys) {
  std::string out;
  for (std::string_view key : keys) {
    if (!out.empty())
      out += ", ";
    out += key;
  }
  return out;
}

// One step of a JSON pointer: `~` and `/` escaped as the pointer syntax
// wants, control bytes made visible.
std::string Step(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~' || c == '/')
      out += c == '~' ? "~0" : "~1";
    else
      out += c;
  }
  return Visible(out);
}

// A JSON value as a refusal names what it got instead.
std::string Showing(const Json& j) {
  switch (j.type()) {
    case Json::value_t::string:
      return "the string " + Quoted(j.get_ref<const std::string&>());
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::null:
      return "null";
    default:
      return j.dump();  // a number
  }
}

// The whole number `j` holds, however it is written, when it holds one in
// the range targets may take.
std::optional<size_t> WholeNumber(const Json& j) {
  if (j.is_number_unsigned() && j.get<uint64_t>() <= kMaxTarget)
    return static_cast<size_t>(j.get<uint64_t>());
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (d >= 0 && d <= kMaxTarget && std::floor(d) == d)
      return static_cast<size_t>(d);
  }
  return std::nullopt;
}

// Nesting deeper than this is never a targets file; it is refused before
// parsing, which would take memory for every level.
constexpr size_t kMaxDepth = 16;

// Offset of the first bracket nested deeper than kMaxDepth, or kNoPlace.
size_t TooDeep(std::string_view json) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t k = 0; k < json.size(); ++k) {
    const char c = json[k];
    if (in_string) {
      if (c == '\\')
        ++k;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if ((c == '[' || c == '{') && ++depth > kMaxDepth) {
      return k;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return kNoPlace;
}

// The boundaries the parts tell, each in two places at most.
enum Slot : size_t { kStart, kCodes, kCaption, kQuote, kClose, kSlots };
constexpr std::string_view kSlotNames[kSlots] = {
    "the start", "the first code", "the caption", "the quote", "the close"};

// A number in the parts: `value - before` is where `slot` stands.
struct Bound {
  Slot slot;
  size_t before;
};

// A key of the parts: a pair [begin, end] or a lone position.
struct Piece {
  std::string_view key;
  size_t count;
  std::array<Bound, 2> bounds;
};
constexpr Piece kPieces[] = {
    {"preamble", 2, {{{kStart, 0}, {kCodes, 0}}}},
    {"codes", 2, {{{kCodes, 0}, {kCaption, 0}}}},
    {"caption", 2, {{{kCaption, 0}, {kQuote, 0}}}},
    {"quote", 1, {{{kQuote, 0}}}},
    {"main", 2, {{{kQuote, 1}, {kClose, 0}}}},
    {"close", 1, {{{kClose, 0}}}},
};

constexpr std::string_view kTopKeys[] = {"stored", "compacted", "parts",
                                         "pictures"};

// The keys of one picture, in the order stats prints them.
std::vector<std::string_view> PictureKeys() {
  std::vector<std::string_view> keys = {"picture", "dialect"};
  for (const FigureName& n : FigureNames())
    keys.push_back(n.key);
  keys.push_back(kFirstCodesKey);
  keys.push_back(kRegularKey);
  return keys;
}

// Reads a parsed targets file into Targets, naming each place it refuses
// by its JSON pointer.
class Reader {
 public:
  Reader(const std::string& name, Targets* targets, std::string* err)
      : name_(name), t_(targets), err_(err) {}

  // Reads the whole file.
  bool Top(const Json& j);

 private:
  // Refuses what stands at `at`.
  bool Fail(const std::string& at, const std::string& what);
  // Refuses the unknown key at `at`, listing the `known` ones.
  bool Unknown(const std::string& at, const std::string& known);
  // Reads a whole number from `lo` to `hi`.
  bool Whole(const Json& j, const std::string& at, size_t lo, size_t hi,
             size_t* v);
  // Reads a count target.
  bool Count(const Json& j, const std::string& at, std::optional<size_t>* v);
  // Reads the parts object.
  bool Pieces(const Json& j, const std::string& at);
  // Reads one key of the parts.
  bool ReadPiece(const Json& j, const std::string& at, const Piece& piece);
  // Places one boundary the parts tell, checking it against the others.
  bool Place(size_t v, const std::string& at, Bound b);
  // Reads the pictures array.
  bool Pictures(const Json& j, const std::string& at);
  // Reads one picture's targets and which picture it is.
  bool Picture(const Json& j, const std::string& at, PictureTargets* p,
               size_t* k);
  // Reads the picture's dialect as the picture it names.
  bool DialectKey(const Json& j, const std::string& at, size_t* k);

  const std::string& name_;
  Targets* t_;
  std::string* err_;
  std::array<std::string, kSlots> placed_by_;  // pointer that set each slot
};

bool Reader::Fail(const std::string& at, const std::string& what) {
  *err_ = About(name_, at.empty() ? what : at + ": " + what);
  return false;
}

bool Reader::Unknown(const std::string& at, const std::string& known) {
  return Fail(at, "unknown key; the keys are " + known);
}

bool Reader::Whole(const Json& j, const std::string& at, size_t lo, size_t hi,
                   size_t* v) {
  const std::optional<size_t> n = WholeNumber(j);
  if (!n || *n < lo || *n > hi)
    return Fail(at, fmt::format("wants a whole number from {} to {}, not {}",
                                lo, hi, Showing(j)));
  *v = *n;
  return true;
}

bool Reader::Count(const Json& j, const std::string& at,
                   std::optional<size_t>* v) {
  size_t n = 0;
  if (!Whole(j, at, 0, kMaxTarget, &n))
    return false;
  *v = n;
  return true;
}

bool Reader::Top(const Json& j) {
  if (!j.is_object())
    return Fail("", "wants an object of targets, not " + Showing(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string at = "/" + Step(key);
    bool ok = true;
    if (key == "stored")
      ok = Count(*it, at, &t_->stored);
    else if (key == "compacted")
      ok = Count(*it, at, &t_->compacted);
    else if (key == "parts")
      ok = Pieces(*it, at);
    else if (key == "pictures")
      ok = Pictures(*it, at);
    else
      ok = Unknown(at, Listed(kTopKeys));
    if (!ok)
      return false;
  }
  return true;
}

bool Reader::Pieces(const Json& j, const std::string& at) {
  if (!j.is_object())
    return Fail(at, "wants an object of parts, not " + Showing(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string here = at + "/" + Step(it.key());
    const Piece* piece = nullptr;
    for (const Piece& p : kPieces)
      if (p.key == it.key())
        piece = &p;
    if (piece == nullptr) {
      std::vector<std::string_view> keys;
      for (const Piece& p : kPieces)
        keys.push_back(p.key);
      return Unknown(here, Listed(keys));
    }
    if (!ReadPiece(*it, here, *piece))
      return false;
  }
  return true;
}

bool Reader::ReadPiece(const Json& j, const std::string& at,
                       const Piece& piece) {
  size_t v = 0;
  if (piece.count == 1)
    return Whole(j, at, 0, kMaxTarget, &v) && Place(v, at, piece.bounds[0]);
  if (!j.is_array() || j.size() != piece.count)
    return Fail(at, "wants a pair [begin, end], not " + Showing(j));
  for (size_t k = 0; k < piece.count; ++k) {
    const std::string here = fmt::format("{}/{}", at, k);
    if (!Whole(j[k], here, 0, kMaxTarget, &v) ||
        !Place(v, here, piece.bounds[k]))
      return false;
  }
  return true;
}

bool Reader::Place(size_t v, const std::string& at, Bound b) {
  const std::string_view slot = kSlotNames[b.slot];
  if (v < b.before)
    return Fail(at, fmt::format("{} leaves no room for {} before it", v, slot));
  const size_t where = v - b.before;
  if (b.slot == kStart)
    return where == 0 ||
           Fail(at, fmt::format("the preamble begins at 0, not {}", v));
  std::optional<size_t>* slots[kSlots] = {
      nullptr, &t_->codes_begin, &t_->caption_begin, &t_->quote, &t_->close};
  std::optional<size_t>& s = *slots[b.slot];
  if (s && *s != where)
    return Fail(at, fmt::format("{} puts {} at {}, {} at {}", v, slot, where,
                                placed_by_[b.slot], *s));
  s = where;
  placed_by_[b.slot] = at;
  return true;
}

bool Reader::Pictures(const Json& j, const std::string& at) {
  if (!j.is_array())
    return Fail(at, "wants an array of pictures, not " + Showing(j));
  std::array<std::string, kPictures> given_at;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string here = fmt::format("{}/{}", at, i);
    PictureTargets p;
    size_t k = 0;
    if (!Picture(j[i], here, &p, &k))
      return false;
    if (!given_at[k].empty())
      return Fail(here, fmt::format("{} is given already at {}", PictureName(k),
                                    given_at[k]));
    given_at[k] = here;
    t_->pictures[k] = std::move(p);
  }
  return true;
}

bool Reader::DialectKey(const Json& j, const std::string& at, size_t* k) {
  Dialect d;
  if (!j.is_string() || !ParseDialect(j.get_ref<const std::string&>(), &d)) {
    std::vector<std::string_view> names;
    for (Dialect each : kDialects)
      names.push_back(DialectName(each));
    return Fail(
        at, fmt::format("wants one of {}, not {}", Listed(names), Showing(j)));
  }
  *k = static_cast<size_t>(d);
  return true;
}

bool Reader::Picture(const Json& j, const std::string& at, PictureTargets* p,
                     size_t* k) {
  if (!j.is_object())
    return Fail(at,
                "wants an object of one picture's targets, not " + Showing(j));
  std::optional<size_t> by_number, by_dialect;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string here = at + "/" + Step(key);
    size_t v = 0;
    bool ok = true;
    if (key == "picture") {
      ok = Whole(*it, here, 1, kPictures, &v);
      if (ok)
        by_number = v - 1;
    } else if (key == "dialect") {
      ok = DialectKey(*it, here, &v);
      if (ok)
        by_dialect = v;
    } else if (key == kFirstCodesKey) {
      ok = it->is_string() ||
           Fail(here, "wants a string of codes, not " + Showing(*it));
      if (ok)
        p->first_codes = it->get<std::string>();
    } else if (key == kRegularKey) {
      ok = it->is_boolean() ||
           Fail(here, "wants true or false, not " + Showing(*it));
      if (ok)
        p->regular = it->get<bool>();
    } else {
      const FigureName* figure = nullptr;
      for (const FigureName& n : FigureNames())
        if (n.key == key)
          figure = &n;
      ok = figure ? Count(*it, here, &(*p)[figure->figure])
                  : Unknown(here, Listed(PictureKeys()));
    }
    if (!ok)
      return false;
  }
  if (!by_number && !by_dialect)
    return Fail(at, "says neither picture nor dialect");
  if (by_number && by_dialect && *by_number != *by_dialect)
    return Fail(at,
                fmt::format("picture {} and dialect {} disagree: {} is {}",
                            *by_number + 1, DialectName(kDialects[*by_dialect]),
                            DialectName(kDialects[*by_dialect]),
                            PictureName(*by_dialect)));
  *k = by_number ? *by_number : *by_dialect;
  return true;
}

// What a parse error says, without the library's prefix and place.
std::string Reason(const Json::parse_error& e) {
  const std::string_view what = e.what();
  const size_t colon = what.find(": ");
  return std::string(colon == what.npos ? what : what.substr(colon + 2));
}

}  // namespace

bool ParseTargets(std::string_view json, const std::string& name,
                  Targets* targets, std::string* err) {
  *targets = Targets{};
  targets->name = name;
  const size_t deep = TooDeep(json);
  if (deep != kNoPlace) {
    const LineMap lines(json);
    *err = FormatAt(name, lines.Row(deep), lines.Column(deep),
                    fmt::format("nested deeper than {} levels", kMaxDepth));
    return false;
  }
  // A key given twice in one object would leave only its last value:
  // refused, as a picture given twice is.
  std::vector<std::set<std::string>> keys;
  std::string twice;
  auto once = [&keys, &twice](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start)
      keys.emplace_back();
    else if (event == Json::parse_event_t::object_end && !keys.empty())
      keys.pop_back();
    else if (event == Json::parse_event_t::key && !keys.empty() &&
             !keys.back().insert(parsed.get<std::string>()).second &&
             twice.empty())
      twice = parsed.get<std::string>();
    return true;
  };
  try {
    const Json j = Json::parse(json.begin(), json.end(), once);
    if (!twice.empty()) {
      *err = About(name, fmt::format("the key {} is given twice in one object",
                                     Quoted(twice)));
      return false;
    }
    return Reader(name, targets, err).Top(j);
  } catch (const Json::parse_error& e) {
    // The byte count is of the characters read, the offending one last.
    const size_t offset = e.byte == 0 ? 0 : e.byte - 1;
    const LineMap lines(json);
    *err = FormatAt(name, lines.Row(offset), lines.Column(offset), Reason(e));
  } catch (const Json::exception& e) {
    *err = About(name, e.what());
  }
  return false;
}

bool LoadTargets(const std::string& path, Targets* targets, std::string* err) {
  std::string text;
  return ReadFile(path, &text, err) && ParseTargets(text, path, targets, err);
}

namespace {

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

// The bounds the program's buffer sets, which need nothing of the text: a
// picture prints its widest row and a newline for each row break, every
// code it reads prints something, and it prints the whole compacted text.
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
    return fmt::format("first_codes {} holds {} codes, not {}", Quoted(codes),
                       codes.size(), kFirstCodes);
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

}  // namespace

namespace {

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

namespace {

// A figure as a miss shows it.
std::string Written(size_t v) { return fmt::format("{}", v); }
std::string Written(const std::string& s) { return Quoted(s); }
std::string Written(bool b) { return b ? "true" : "false"; }

// Adds a miss when `want` is given and `got` is not it.
template <typename T>
void Compare(const std::string& target, const std::optional<T>& want,
             const T& got, std::vector<Miss>* misses) {
  if (want && *want != got)
    misses->push_back({target, Written(*want), Written(got)});
}

}  // namespace

std::vector<Miss> Missed(const Targets& t, const Figures& f) {
  std::vector<Miss> misses;
  Compare("stored", t.stored, f.stored, &misses);
  Compare("compacted", t.compacted, f.compacted, &misses);
  Compare("codes_begin", t.codes_begin, f.codes_begin, &misses);
  Compare("caption_begin", t.caption_begin, f.caption_begin, &misses);
  Compare("quote", t.quote, f.quote, &misses);
  Compare("close", t.close, f.compacted - 1, &misses);
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& want = t.pictures[k];
    const PictureFigures& got = f.pictures[k];
    const std::string name = PictureName(k) + " ";
    for (const FigureName& n : FigureNames())
      Compare(name + std::string(n.key), want[n.figure], got[n.figure],
              &misses);
    Compare(name + std::string(kFirstCodesKey), want.first_codes,
            got.first_codes, &misses);
    Compare(name + std::string(kRegularKey), want.regular, got.regular,
            &misses);
  }
  return misses;
}

}  // namespace portrait
