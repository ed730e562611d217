/*
 * Checks what ParseTargets accepts and how it words a refusal: accepted text is compared field by
 * field in the resulting Targets, refused text by its message. The tests with several inputs loop
 * over them with a fresh Targets and err each time, so no case sees what another left behind. What
 * follows the file name tells the refusals apart: a row and column for text that cannot be read as
 * JSON, a JSON pointer for a misplaced or wrong value, and neither for a fault of the outermost
 * value or a repeated key. Some tables hold only the start of a message and others all of it, so a
 * change of wording in the parser has to be carried into both.
 */
#include "make/targets_file.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "testdata/targets.h"

namespace portrait {
namespace {

TEST(TargetsFile, ParsesASubset) {
  Targets t;
  std::string err;
  ASSERT_TRUE(ParseTargets(R"({
      "stored": 1958,
      "parts": {"codes": [77, 1378], "main": [1402, 1772]},
      "pictures": [{"dialect": "c++11", "rows": 39, "widest_row": 1e2,
                    "slots_spare": 0.0, "first_codes": "+m!%c#p!",
                    "regular": false}]})",
                           "t.json", &t, &err))
      << err;
  EXPECT_EQ(t.name, "t.json");
  EXPECT_EQ(t.stored, 1958u);
  // A key the file leaves out is not an error; its target simply stays unset and tests false.
  EXPECT_FALSE(t.compacted);
  // One pair fills two fields, since the caption begins where the codes end: [77, 1378] gives
  // codes_begin 77 and caption_begin 1378.
  EXPECT_EQ(t.codes_begin, 77u);
  EXPECT_EQ(t.caption_begin, 1378u);
  // The quote is one character, so a main part beginning at 1402 puts it at 1401 though the file
  // has no `quote` key.
  EXPECT_EQ(t.quote, 1401u);  // main begins after it
  EXPECT_EQ(t.close, 1772u);
  // The entry names only its dialect, and c++11 is picture 3, so its targets land at index 2
  // whatever its place in the file's array. The other two pictures must be left with no target at
  // all.
  EXPECT_FALSE(t.pictures[0].Any());
  EXPECT_FALSE(t.pictures[1].Any());
  const PictureTargets& p = t.pictures[2];
  EXPECT_EQ(p[Figure::kRows], 39u);
  EXPECT_EQ(p[Figure::kWidestRow], 100u);
  EXPECT_EQ(p[Figure::kSlotsSpare], 0u);  // asked for: none to spare
  EXPECT_FALSE(p[Figure::kPrinted]);
  EXPECT_EQ(p.first_codes, "+m!%c#p!");
  EXPECT_EQ(p.regular, false);
}

// No text is a crash: every cut of a file is refused at a place in it.
// A count is a whole number from 0 to kMaxTarget, written as an integer or
// as a float with nothing after the point; both ends are taken.
TEST(TargetsFile, TakesWholeNumbersFromZeroToTheLargest) {
  const struct {
    const char* number;
    size_t value;
  } cases[] = {
      {"0", 0},
      {"0.0", 0},
      {"-0.0", 0},
      {"1000000000", kMaxTarget},
      {"1e9", kMaxTarget},
      {"1000000000.0", kMaxTarget},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Targets t;
    std::string err;
    // The doubled braces are fmt's escape for literal ones, so the first case parses {"stored":
    // 0}. A failed ASSERT leaves the whole test, so the cases after it do not run.
    ASSERT_TRUE(ParseTargets(fmt::format(R"({{"stored": {}}})", c.number),
                             "t.json", &t, &err))
        << err;
    EXPECT_EQ(t.stored, c.value);
  }
}

TEST(TargetsFile, RefusesEveryCutOfAFileAtItsPlace) {
  const std::string json = FiguresJson(FixtureFigures());
  // Text after the last brace could be lost and still leave a complete object, which would rightly
  // parse. The cuts therefore stay shorter than the position of that brace, and each of them is
  // incomplete JSON, the empty text at n = 0 included.
  const size_t last = json.rfind('}');
  for (size_t n = 0; n < last; ++n) {
    Targets t;
    std::string err;
    EXPECT_FALSE(ParseTargets(json.substr(0, n), "t.json", &t, &err)) << n;
    EXPECT_EQ(err.rfind("t.json:", 0), 0u) << n;
    // "t.json:" is seven characters, so err[7] is the first one after it. A digit there means a
    // row and column; a message with a pointer has a space in that place. The size test comes
    // first to keep the index in range.
    EXPECT_TRUE(err.size() > 7 && isdigit(err[7])) << n << ": " << err;
  }
}

TEST(TargetsFile, RefusesWhatIsNotATargetsFile) {
  struct Case {
    std::string json;
    std::string want;  // the start of the message
  };
  // The refusal comes at column 17, the first bracket beyond the 16 levels allowed, however many
  // more follow.
  const std::string deep(100000, '[');
  // Pointers count array entries from 0 while pictures count from 1, so /pictures/0 may well speak
  // of picture 3. A slash within a key is written ~1, as JSON pointers require, which turns `a/b`
  // into /a~1b. Parts must agree with each other: main at 1403 implies a quote at 1402, which
  // contradicts the 1401 given. In the syntax error at 3:10, two spaces, the six characters of
  // "rows" and one more space put the stray 3 in column 10.
  const Case cases[] = {
      {"[1]", "t.json: wants an object of targets, not an array"},
      {R"({"pictures": [{"picture": 1, "rows": 3, "rows": 4}]})",
       "t.json: the key `rows` is given twice in one object"},
      {R"({"a/b": 1})",
       "t.json: /a~1b: unknown key; the keys are stored, compacted, parts, "
       "pictures"},
      {R"({"pictures": [{"picture": 1}, {"picture": 2, "rowz": 3}]})",
       "t.json: /pictures/1/rowz: unknown key; the keys are picture, dialect, "
       "first_code, codes_read,"},
      {R"({"parts": {"quote": 1401, "main": [1403, 1772]}})",
       "t.json: /parts/main/0: 1403 puts the quote at 1402, /parts/quote at "
       "1401"},
      {R"({"parts": {"preamble": [1, 77]}})",
       "t.json: /parts/preamble/0: the preamble begins at 0, not 1"},
      {R"({"parts": {"main": [0, 9]}})",
       "t.json: /parts/main/0: 0 leaves no room for the quote before it"},
      {R"({"parts": {"codes": [77]}})",
       "t.json: /parts/codes: wants a pair [begin, end], not an array"},
      {R"({"parts": {"end": 3}})",
       "t.json: /parts/end: unknown key; the keys are preamble, codes, "
       "caption, quote, main, close"},
      {R"({"stored": "38"})",
       "t.json: /stored: wants a whole number from 0 to 1000000000, not the "
       "string `38`"},
      {R"({"pictures": [{"picture": 1, "rows": -1}]})",
       "t.json: /pictures/0/rows: wants a whole number from 0 to 1000000000, "
       "not -1"},
      {R"({"pictures": [{"picture": 1, "rows": 2.5}]})",
       "t.json: /pictures/0/rows: wants a whole number from 0 to 1000000000, "
       "not 2.5"},
      {R"({"compacted": 1000000001})",
       "t.json: /compacted: wants a whole number from 0 to 1000000000, not "
       "1000000001"},
      {R"({"pictures": [{"picture": 4}]})",
       "t.json: /pictures/0/picture: wants a whole number from 1 to 3, not 4"},
      {R"({"pictures": [{"dialect": "c++17"}]})",
       "t.json: /pictures/0/dialect: wants one of c, c++98, c++11, not the "
       "string `c++17`"},
      {R"({"pictures": [{"picture": 1, "first_codes": 5}]})",
       "t.json: /pictures/0/first_codes: wants a string of codes, not 5"},
      {R"({"pictures": [{"picture": 1, "regular": "yes"}]})",
       "t.json: /pictures/0/regular: wants true or false, not the string "
       "`yes`"},
      {R"({"pictures": {"picture": 1}})",
       "t.json: /pictures: wants an array of pictures, not an object"},
      {R"({"pictures": [null]})",
       "t.json: /pictures/0: wants an object of one picture's targets, not "
       "null"},
      {R"({"pictures": [{"rows": 3}]})",
       "t.json: /pictures/0: says neither picture nor dialect"},
      {R"({"pictures": [{"picture": 1, "dialect": "c++11"}]})",
       "t.json: /pictures/0: picture 1 and dialect c++11 disagree: c++11 is "
       "picture 3 (c++11)"},
      {R"({"pictures": [{"picture": 2}, {"dialect": "c++98"}]})",
       "t.json: /pictures/1: picture 2 (c++98) is given already at "
       "/pictures/0"},
      {"{\n  \"stored\": 12,\n  \"rows\" 3\n}", "t.json:3:10: syntax error"},
      {"{\"\xff\": 1}", "t.json:1:3: syntax error"},
      {deep, "t.json:1:17: nested deeper than 16 levels"},
  };
  for (const Case& c : cases) {
    Targets t;
    std::string err;
    EXPECT_FALSE(ParseTargets(c.json, "t.json", &t, &err)) << c.json;
    // Only the start is compared, so `want` may stop before a long list of keys or the JSON
    // library's own wording. A message shorter than `want` is taken whole by substr and fails the
    // comparison.
    EXPECT_EQ(err.substr(0, c.want.size()), c.want) << c.json.substr(0, 80);
  }
}

// Brackets in a string nest nothing, an escaped quote in it among them.
TEST(TargetsFile, BracketsInAStringAreNotNested) {
  // Twenty is more than the 16 levels allowed, so the file would be refused if brackets inside a
  // string were counted. The true nesting is three: object, array, object.
  const std::string brackets(20, '[');
  // In the last case the file holds two backslashes, then a backslash and a quote. Escapes have to
  // be taken in pairs, giving one backslash and one quote, and the string goes on past them to its
  // brackets.
  const struct {
    std::string written;  // the string as the file writes it
    std::string read;
  } cases[] = {
      {brackets, brackets},
      {"\\\"" + brackets, "\"" + brackets},
      {"\\\\\\\"{" + brackets, "\\\"{" + brackets},
  };
  for (const auto& c : cases) {
    Targets t;
    std::string err;
    const std::string json =
        R"({"pictures": [{"picture": 1, "first_codes": ")" + c.written +
        "\"}]}";
    ASSERT_TRUE(ParseTargets(json, "t.json", &t, &err)) << json << ": " << err;
    EXPECT_EQ(t.pictures[0].first_codes, c.read) << json;
  }
}

// A whole number may be written as a float, with an exponent, or as -0.
TEST(TargetsFile, ReadsAWholeNumberHoweverItIsWritten) {
  struct Case {
    const char* written;
    size_t read;
  };
  // The value decides, not the notation: 2.0E1 is 20, and zero stays zero with a sign or an
  // exponent.
  const Case cases[] = {
      {"0", 0},    {"0.0", 0},          {"-0", 0},
      {"-0.0", 0}, {"0e5", 0},          {"2.0E1", 20},
      {"33", 33},  {"1e9", 1000000000}, {"1000000000.0", 1000000000},
  };
  for (const Case& c : cases) {
    Targets t;
    std::string err;
    const std::string json = std::string(R"({"pictures": [{"picture": 1, )") +
                             R"("slots_spare": )" + c.written + "}]}";
    ASSERT_TRUE(ParseTargets(json, "t.json", &t, &err)) << c.written << err;
    EXPECT_EQ(t.pictures[0][Figure::kSlotsSpare], c.read) << c.written;
  }
}

// A file of any length is refused at its first fault, as a short one is: a
// picture given again after many, an array or an object far longer than a
// targets file holds.
TEST(TargetsFile, RefusesALongFileAtItsFirstFault) {
  struct Case {
    std::string json;
    std::string want;  // the whole message
  };
  // `count` copies of `item`, comma-separated.
  auto many = [](const std::string& item, size_t count) {
    std::string out;
    for (size_t k = 0; k < count; ++k)
      out += (k == 0 ? "" : ", ") + item;
    return out;
  };
  // Every key of one picture, each once.
  std::string all_keys = R"("picture": 1, "dialect": "c", )"
                         R"("first_codes": "m!c#p!]]", "regular": false)";
  // The figure keys come from FigureNames rather than a list here, so the object stays complete
  // when a figure is added. Its picture 1 and dialect c name the same picture; a pair that
  // disagreed would be refused for that instead of for the extra key.
  for (const FigureName& n : FigureNames())
    all_keys += fmt::format(R"(, "{}": 1)", n.key);
  // The pictures given in the order 3, 2, 1 show that a repeat is reported by array position: the
  // second picture 2 is entry 3, and the first was entry 1. Of the two extra keys only `more`, the
  // earlier, is named. A repeated key is refused as a repeat even where it is also unknown, as `k`
  // is.
  const Case cases[] = {
      {R"({"pictures": [)" + many(R"({"dialect": "c"})", 100000) + "]}",
       "t.json: /pictures/1: picture 1 (c) is given already at /pictures/0"},
      {R"({"pictures": [{"picture": 3}, {"picture": 2}, {"picture": 1}, )" +
           many(R"({"picture": 2})", 1000) + "]}",
       "t.json: /pictures/3: picture 2 (c++98) is given already at "
       "/pictures/1"},
      {R"({"pictures": [{"picture": 3}, {"picture": 2}, {"picture": 1}, )" +
           many("[]", 1000) + "]}",
       "t.json: /pictures/3: wants an object of one picture's targets, not "
       "an array"},
      {"[" + many("{}", 200000) + "]",
       "t.json: wants an object of targets, not an array"},
      {R"({"stored": [)" + many("1", 100000) + "]}",
       "t.json: /stored: wants a whole number from 0 to 1000000000, not an "
       "array"},
      {R"({"parts": {"codes": [)" + many("1", 100000) + "]}}",
       "t.json: /parts/codes: wants a pair [begin, end], not an array"},
      // The last of the keys a picture may hold, then one more.
      {R"({"pictures": [{)" + all_keys + R"(, "more": 1, "most": 2}]})",
       "t.json: /pictures/0/more: unknown key; the keys are picture, "
       "dialect, " +
           [] {
             // Builds the expected list in the order the message uses, with the figures between
             // `dialect` and `first_codes`.
             std::string keys;
             for (const FigureName& n : FigureNames())
               keys += std::string(n.key) + ", ";
             return keys;
           }() +
           "first_codes, regular"},
      {"{" + many(R"("k": 1)", 2) + "}",
       "t.json: the key `k` is given twice in one object"},
      {"{" +
           [&] {
             // The 100000 keys all differ, so none is a repeat and the refusal is for the first,
             // k0, as unknown.
             std::string keys;
             for (size_t k = 0; k < 100000; ++k)
               keys += fmt::format(R"({}"k{}": 1)", k == 0 ? "" : ", ", k);
             return keys;
           }() +
           "}",
       "t.json: /k0: unknown key; the keys are stored, compacted, parts, "
       "pictures"},
  };
  for (const Case& c : cases) {
    Targets t;
    std::string err;
    EXPECT_FALSE(ParseTargets(c.json, "t.json", &t, &err)) << c.want;
    // The whole message is compared, so anything added after the first fault, such as a second
    // one, fails here.
    EXPECT_EQ(err, c.want);
  }
}

// A long string, key or number is shown cut to its first characters, and a
// number too large is refused at its place, in the toolkit's words.
TEST(TargetsFile, ShowsWhatIsLongCut) {
  const std::string a(1000000, 'a');
  const std::string shown = std::string(40, 'a');
  // A 1 and 400 zeros is past the largest double, about 1.8e308, as 1e400 is. Such a number is
  // placed by row and column, unlike 1000000001, which can be read and is refused by pointer as
  // out of range.
  const std::string huge = "1" + std::string(400, '0');
  struct Case {
    std::string json;
    std::string want;  // the whole message
  };
  // Each cut keeps 40 characters of what was written, and a minus sign or an opening quote counts
  // as one, hence the 39 that follow them. The unclosed string is reported one past the end of the
  // text: 12 characters up to and including its quote, then 1000000 letters, give column 1000013.
  const Case cases[] = {
      {R"({"pictures": [{"dialect": ")" + a + R"("}]})",
       "t.json: /pictures/0/dialect: wants one of c, c++98, c++11, not the "
       "string `" +
           shown + "`..."},
      {R"({")" + a + R"(": 1})", "t.json: /" + shown +
                                     "...: unknown key; the keys are stored, "
                                     "compacted, parts, pictures"},
      {R"({")" + a + R"(": 1, ")" + a + R"(": 2})",
       "t.json: the key `" + shown + "`... is given twice in one object"},
      {R"({"stored": ")" + a,
       "t.json:1:1000013: syntax error while parsing value - invalid string: "
       "missing closing quote; last read: '\"" +
           std::string(39, 'a') + "...'"},
      {"{\n  \"stored\": 1e400}", "t.json:2:13: the number 1e400 is too large"},
      {"{\"stored\": " + huge + "}",
       "t.json:1:12: the number " + huge.substr(0, 40) + "... is too large"},
      {"{\"stored\": -" + huge + "}",
       "t.json:1:12: the number -" + huge.substr(0, 39) + "... is too large"},
  };
  for (const Case& c : cases) {
    Targets t;
    std::string err;
    EXPECT_FALSE(ParseTargets(c.json, "t.json", &t, &err));
    EXPECT_EQ(err, c.want);
  }
}

}  // namespace
}  // namespace portrait
