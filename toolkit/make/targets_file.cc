#include "make/targets_file.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "check/analysis.h"
#include "model/difference.h"
#include "model/file.h"
#include "model/location.h"
#include "model/probe.h"

namespace portrait {

namespace {

using Json = nlohmann::ordered_json;

// "NAME: what", a message about the file as a whole.
std::string About(const std::string& name, const std::string& what) {
  return Format(name, std::string_view(), InputFailure(what));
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
// wants, control bytes made visible, a long key cut.
std::string Step(std::string_view key) {
  std::string out;
  for (char c : key.substr(0, kMostShown)) {
    if (c == '~' || c == '/')
      out += c == '~' ? "~0" : "~1";
    else
      out += c;
  }
  return Visible(out) + (key.size() > kMostShown ? "..." : "");
}

// A JSON value as a refusal names what it got instead.
std::string Showing(const Json& j) {
  switch (j.type()) {
    case Json::value_t::string:
      return "the string " + QuotedCut(j.get_ref<const std::string&>());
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
  if (j.is_number_integer() && j.get<int64_t>() == 0)  // -0
    return 0;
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

// The most members any object of a targets file has: a picture's keys.
size_t MostKeys() {
  return std::max(
      {std::size(kTopKeys), std::size(kPieces), PictureKeys().size()});
}

// Builds the value of a targets file as the parser reads it, in time linear
// in its length. A key given twice in one object is refused as it is read,
// since only its last value would be kept. Reading stops once a container
// holds more than any container of a targets file can: the file is wrong
// then, and what was read already holds its first fault, which the Reader
// finds. More pictures than kPictures name one twice; more keys than
// MostKeys, none twice, hold an unknown one.
class Builder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Builder(const std::string& name, std::string_view json, std::string* err)
      : name_(name), json_(json), err_(err), most_keys_(MostKeys()) {}

  // The value read, whole or as far as reading went.
  const Json& root() const { return root_; }
  // Reading stopped at a container too large to be right.
  bool stopped() const { return stopped_; }

  bool null() { return Add(nullptr); }
  bool boolean(bool b) { return Add(b); }
  bool number_integer(number_integer_t v) { return Add(v); }
  bool number_unsigned(number_unsigned_t v) { return Add(v); }
  bool number_float(number_float_t v, const string_t&) { return Add(v); }
  bool string(string_t& v) { return Add(std::move(v)); }
  bool binary(binary_t& v) { return Add(std::move(v)); }

  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(string_t& k) {
    const Json::object_t& members =
        open_.back().value->get_ref<Json::object_t&>();
    for (const auto& member : members) {
      if (member.first == k) {
        *err_ = About(name_, fmt::format("the key {} is given twice in one "
                                         "object",
                                         QuotedCut(k)));
        return false;
      }
    }
    key_ = std::move(k);
    return true;
  }

  bool parse_error(size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& e) {
    const LineMap lines(json_);
    if (e.id == 406) {  // a number past what a double holds
      const size_t at = position - std::min(position, last_token.size());
      *err_ =
          FormatAt(name_, lines.Row(at), lines.Column(at),
                   fmt::format("the number {} is too large", Cut(last_token)));
      return false;
    }
    // The byte count is of the characters read, the offending one last.
    const size_t at = position == 0 ? 0 : position - 1;
    *err_ = FormatAt(name_, lines.Row(at), lines.Column(at),
                     Reason(e.what(), last_token));
    return false;
  }

 private:
  // An open object or array, and how many members it holds.
  struct OpenValue {
    Json* value;
    size_t members;
  };

  // Places `v` in the open container, or as the root; the place it took.
  Json* Place(Json v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& parent = *open_.back().value;
    if (parent.is_array()) {
      Json::array_t& items = parent.get_ref<Json::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    // The key is known to be new: added at the end, without the search for
    // it that insertion into an ordered object makes.
    Json::object_t& members = parent.get_ref<Json::object_t&>();
    members.Container::emplace_back(std::move(key_), std::move(v));
    return &members.back().second;
  }

  // Counts a member of the open container; false, stopping, past the most
  // it can hold.
  bool Counted() {
    if (open_.empty())
      return true;
    OpenValue& parent = open_.back();
    const size_t most = parent.value->is_array() ? kPictures : most_keys_;
    stopped_ = ++parent.members > most;
    return !stopped_;
  }

  bool Add(Json v) {
    Place(std::move(v));
    return Counted();
  }

  bool Open(Json v) {
    open_.push_back({Place(std::move(v)), 0});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return Counted();
  }

  // What a parse error says, without the library's prefix and place, and
  // with a long token cut.
  static std::string Reason(std::string_view what,
                            const std::string& last_token) {
    const size_t colon = what.find(": ");
    std::string reason(colon == what.npos ? what : what.substr(colon + 2));
    const std::string read = "last read: '" + last_token + "'";
    const size_t at = reason.find(read);
    if (at != reason.npos && last_token.size() > kMostShown)
      reason.replace(at, read.size(), "last read: '" + Cut(last_token) + "'");
    return reason;
  }

  const std::string& name_;
  std::string_view json_;
  std::string* err_;
  const size_t most_keys_;
  Json root_;
  std::vector<OpenValue> open_;
  std::string key_;  // the key whose value comes next
  bool stopped_ = false;
};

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
  Builder builder(name, json, err);
  if (!Json::sax_parse(json.begin(), json.end(), &builder) &&
      !builder.stopped())
    return false;
  Reader reader(name, targets, err);
  if (!reader.Top(builder.root()))
    return false;
  if (builder.stopped()) {
    // Never reached: a container that large holds a fault the Reader tells.
    *err = About(name, "holds more than a targets file can");
    return false;
  }
  return true;
}

bool LoadTargets(const std::string& path, Targets* targets, std::string* err) {
  std::string text;
  return ReadFile(path, &text, err) && ParseTargets(text, path, targets, err);
}

}  // namespace portrait
