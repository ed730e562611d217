#include "check/rules.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "check/checker.h"
#include "model/file.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// The faults of `text` as the command lists them, for a file "f.c".
std::string Listed(const std::string& text) {
  Checked checked;
  Failure why;
  EXPECT_TRUE(CheckSource(text, &checked, &why)) << Format("f.c", text, why);
  return FormatFaults("f.c", text, checked.faults);
}

TEST(Rules, TheFixturePasses) { EXPECT_EQ(Listed(Fixture()), ""); }

// One edit of the fixture each; the fault expected at the place an editor
// shows for the character that causes it. `alone`: no other fault follows.
TEST(Rules, EachRuleFailsAtItsPlace) {
  const struct {
    const char* from;
    const char* to;
    const char* fault;  // the start of the line expected
    bool alone;
  } cases[] = {
      // The first text code takes 18: row 1 ends in the # of #define.
      {"\nNm!Hc#p!", "\nNn!Hc#p!",
       "f.c:6:2: rule 1 (first row): row 1 of picture 1 (c) reads "
       "`#include<stdio.h>#`",
       false},
      // Row 1 written by two text codes: the fault is the second one's,
      // which writes the # of #define.
      {"\nNm!Hc#p!", "\nfh!Hc#p!",
       "f.c:6:2: rule 1 (first row): row 1 of picture 1 (c) reads "
       "`#include<stdio.h>#defi`",
       false},
      // A text code one short: the b of ;b falls to the next row, whose
      // row break is the code that writes the fault.
      {"\nNm!Hc#p!", "\nNm!Hc#o!",
       "f.c:6:8: rule 2 (second row): row 2 of picture 1 (c) breaks", false},
      {"#define q(R,b) #b,d[]=R\"()\";b\nchar",
       "#define q (R,b) #b,d[]=R\"()\";b\nchar",
       "f.c:2:10: rule 2 (second row): white space between q and (", true},
      // Every white space a compiler takes makes q a macro without
      // parameters.
      {"#define q(R,b) #b,d[]=R\"()\";b\nchar",
       "#define q\t(R,b) #b,d[]=R\"()\";b\nchar",
       "f.c:2:10: rule 2 (second row): white space between q and (", true},
      {"#define q(R,b) #b,d[]=R\"()\";b\nchar",
       "#define q\v(R,b) #b,d[]=R\"()\";b\nchar",
       "f.c:2:10: rule 2 (second row): white space between q and (", true},
      {"#define q(R,b) #b,d[]=R\"()\";b\nchar",
       "#define q\f(R,b) #b,d[]=R\"()\";b\nchar",
       "f.c:2:10: rule 2 (second row): white space between q and (", true},
      {"\"\" q(,", "\"\"q(,",
       "f.c:20:33: rule 3 (tokens outside the literal): nothing stands "
       "between the literal's closing quote and q",
       true},
      {"o_[9999],N[]=\"#", "o_[99\n99],N[]=\"#",
       "f.c:3:24: rule 3 (tokens outside the literal): the source writes "
       "`99` where every picture prints `9999`",
       true},
      // A one-character text run before a row break becomes one space.
      {"j#i&_&]!)`%", "j#i&_&#!)`%",
       "f.c:7:29: rule 4 (rows in the literal): row 9 of picture 1 (c) ends "
       "in spaces inside the literal",
       false},
      // A row break right after one: an empty row inside the literal.
      {"j#i&_&]!)`%", "j#i&_&]!!`%",
       "f.c:7:30: rule 4 (rows in the literal): row 9 of picture 1 (c) is "
       "empty inside the literal",
       false},
      // The last code of picture 1 offers one slot instead of 14.
      {"Fh#jQm!", "Fh#]Qm!",
       "f.c:10:25: rule 5 (text slots): picture 1 (c) reads 2 codes past its "
       "last one",
       false},
      {"Kestrel", "Kes??el",
       "f.c:20:8: rule 7 (no trigraphs): two question marks", true},
      // Three side by side are two pairs, each a trigraph's start.
      {"Kestrel", "Kes???l",
       "f.c:20:8: rule 7 (no trigraphs): two question marks side by side "
       "could form a trigraph\nf.c:20:9: rule 7 (no trigraphs): two question "
       "marks side by side could form a trigraph\n",
       false},
      // Picture 2 begins with a text code: its slots are not picture 1's.
      {"Fh#jQm!", "Fh#]~m!",
       "f.c:10:25: rule 5 (text slots): picture 1 (c) reads 1 code past its "
       "last one, into picture 2 (c++98): its own codes offer 1872 text "
       "slots, too few",
       false},
      {"Fh#jQm!", "Fh#\\tQm!",
       "f.c:10:25: code alphabet: the byte 9 (\\t) in the codes of picture 1",
       false},
      {"Fh#jQm!", "Fh#\\\\Qm!",
       "f.c:10:25: code alphabet: a backslash in the codes of picture 1",
       false},
      {"Fh#jQm!", "Fh#\\\"Qm!",
       "f.c:10:25: code alphabet: a double quote in the codes of picture 1",
       false},
      // Each picture's first code is its own, and picture 1's is no part of
      // the first lines, where a double quote would pass.
      {"Fh#jQm!", "Fh#j\\tm!",
       "f.c:10:26: code alphabet: the byte 9 (\\t) in the codes of picture 2",
       false},
      {"e&eCm!=c", "e&e\\tm!=c",
       "f.c:15:33: code alphabet: the byte 9 (\\t) in the codes of picture 3",
       false},
      {"\nNm!Hc#p!", "\n\\\"m!Hc#p!",
       "f.c:6:1: code alphabet: a double quote in the codes of picture 1",
       false},
      {"o = o_;", "o = o_,", "f.c:29:9: plain text: `,` in the text of main",
       false},
      // The layout loop changed in a number, a word, an operator: the model
      // cannot say what such a main prints.
      {"n > 92 &&", "n > 96 &&",
       "f.c:40:22: text of main: the text of main has `96` where the layout "
       "loop has `92`",
       true},
      {"return 0", "retu2n 0",
       "f.c:59:3: text of main: the text of main has `retu2n` where the "
       "layout loop has `return`",
       true},
      {"i < 8) {\n        o[-1]", "i <= 8) {\n        o[-1]",
       "f.c:32:22: text of main: the text of main has `<=` where the layout "
       "loop has `<`",
       true},
      {"  return 0 > puts (o_) || fflush (0);\n}",
       "  return 0 > puts (o_) || fflush (0);\n}\nint x;",
       "f.c:61:1: text of main: the text of main goes on with `int` after the "
       "layout loop ends",
       false},
      {"*Kestrel", "*Kes\\\\rel",
       "f.c:20:8: plain text: a backslash in the caption", true},
      {"? 502 :", "? 503 :",
       "f.c:27:41: probe: the probe value for c++98 is 503, but picture 1 "
       "(c) ends at 501",
       true},
      {"? 77 :", "? 78 :",
       "f.c:27:31: probe: the probe value for c is 78, but picture 1 begins "
       "at 77",
       true},
      // The same change in the file and in the literal: another program.
      {"#include<stdio.h>\n#define", "#include<stdlib.h>\n#define",
       "f.c:1:1: preamble: the first line reads `#include<stdlib.h>`; the "
       "program the model knows has `#include<stdio.h>`",
       false},
      {",o_[9999],N[]=\"#", ",o_[99],N[]=\"#",
       "f.c:3:1: preamble: the declaration reads `char *y,*o,*s,h,i,n,o_[99],"
       "N[]=`",
       false},
      {"N[]=\"#include<stdio.h>", "N[]=\"#include<stdio.x>",
       "f.c:3:50: preamble: the literal does not repeat the program's first "
       "lines",
       true},
  };
  const std::string good = Fixture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const std::string listed = Listed(Edited(good, c.from, c.to));
    const size_t at = listed.find(c.fault);
    EXPECT_NE(at, std::string::npos) << listed;
    if (c.alone) {
      EXPECT_EQ(at == 0 ? listed.find('\n') + 1 : 0, listed.size()) << listed;
    }
  }
}

// What C and C++ take for white space passes wherever white space may
// stand: between the literal's closing quote and q, and in main; in the
// definition of q, where a directive takes spaces and tabs.
TEST(Rules, EveryWhiteSpaceACompilerTakes) {
  const std::string good = Fixture();
  for (const char* space : {"\f", "\v", "\t", "\r\n", "\v\f"}) {
    SCOPED_TRACE(space);
    EXPECT_EQ(
        Listed(Edited(good, "\"\" q(,", std::string("\"\"") + space + "q(,")),
        "");
    EXPECT_EQ(
        Listed(Edited(good, "return 0", std::string("return") + space + "0")),
        "");
  }
  EXPECT_EQ(Listed(Edited(good, "#define q(R,b) #b", "#define\tq(R,b)\t#b")),
            "");
}

// The caption is printed inside the literal only, never read as a macro
// argument: a comma there breaks no rule, as one in main does.
TEST(Rules, ACommaInTheCaptionIsPlainText) {
  EXPECT_EQ(Listed(Edited(Fixture(), "*Kestrel", "*Kes,rel")), "");
}

// Checks the analysis of the fixture, changed by `change`, with the check
// of `rule` alone.
std::string CheckedAlone(Rule rule, const std::function<void(Checked*)>& change,
                         const std::string& text) {
  Checked checked;
  Failure why;
  EXPECT_TRUE(CheckSource(text, &checked, &why)) << why.message;
  change(&checked);
  std::vector<Fault> faults;
  InfoOf(rule).check(checked, &faults);
  return FormatFaults("f.c", text, faults);
}

// Rule 6 and the output limit at their bounds, on layouts changed in place:
// no one edit of a source reaches them without breaking other rules first.
TEST(Rules, SpliceRoomAndOutputLimitAtTheirBounds) {
  const std::string good = Fixture();
  // Picture 3's last code read three, then two characters before the quote
  // after the caption, at 1401; 1398 and 1399 are the N and the _ of HERON_.
  auto last_code = [](size_t pos) {
    return [pos](Checked* c) { c->layouts[2].steps.back().code = pos; };
  };
  EXPECT_EQ(CheckedAlone(Rule::kSplice, last_code(1397), good), "");
  EXPECT_EQ(CheckedAlone(Rule::kSplice, last_code(1398), good),
            "f.c:20:27: rule 6 (room for the splice): picture 3 (c++11) reads "
            "codes up to 2 characters before the double quote after the "
            "caption; the macro-call splice overwrites the three before it "
            "while the codes are still read\n");
  EXPECT_NE(CheckedAlone(Rule::kSplice, last_code(1401), good)
                .find("f.c:20:30: rule 6 (room for the splice): picture 3 "
                      "(c++11) reads codes past the caption"),
            std::string::npos);
  // Picture 2 printing 9998 characters, then 9999: the limit falls in its
  // last row, written by its last code, the e before picture 3's Cm!.
  auto printed = [](size_t size) {
    return [size](Checked* c) { c->layouts[1].text.resize(size, 'x'); };
  };
  EXPECT_EQ(CheckedAlone(Rule::kLimit, printed(9998), good), "");
  EXPECT_EQ(CheckedAlone(Rule::kLimit, printed(9999), good),
            "f.c:15:32: output limit: picture 2 (c++98) prints more than 9998 "
            "characters; the limit falls in row 62 of picture 2 (c++98)\n");
}

TEST(Rules, FixedPointReadsEachPrintedTextAgain) {
  const std::string good = Fixture();
  // A printed text whose main says retur: another program.
  const std::string other = CheckedAlone(
      Rule::kFixedPoint,
      [](Checked* c) {
        std::string& t = c->layouts[0].text;
        t.replace(t.rfind("return"), 6, "retur ");
      },
      good);
  EXPECT_NE(other.find("f.c:1:1: fixed point: the text picture 1 (c) prints "
                       "holds another program; first difference at row 1"),
            std::string::npos)
      << other;
  const std::string unreadable = CheckedAlone(
      Rule::kFixedPoint, [](Checked* c) { c->layouts[1].text.resize(100); },
      good);
  EXPECT_NE(unreadable.find(
                "fixed point: the text picture 2 (c++98) prints "
                "does not read back: 2:36: the second line is not a #define"),
            std::string::npos)
      << unreadable;
  // Picture 3 as the model has it gains a space in its literal, and is not
  // vouched for as complete, so it is laid out again: the printed texts read
  // back to the same program, which prints picture 3 without the space.
  const std::string spaced = CheckedAlone(
      Rule::kFixedPoint,
      [](Checked* c) {
        std::string& t = c->layouts[2].text;
        t.insert(t.find("\\\n"), " ");
        c->status[2] = PictureStatus::kMisplaced;
      },
      good);
  EXPECT_NE(spaced.find("f.c:1:1: fixed point: the text picture 1 (c) "
                        "prints, built as c++11, does not print picture 3 "
                        "(c++11); first difference at row 3"),
            std::string::npos)
      << spaced;
  EXPECT_EQ(CheckedAlone(
                Rule::kFixedPoint, [](Checked*) {}, good),
            "");
}

// Rule 3 blames the file only when every picture parts from it at the same
// token in the same way; otherwise each picture is blamed at its own place.
// The pictures as the model has them, a character of main changed in place.
TEST(Rules, TokensAreBlamedOnThePictureThatBreaksThem) {
  const std::string good = Fixture();
  // In picture k, the character `offset` into the n-th `for` of main (from
  // 0) becomes the one given; '\0' leaves the picture as it is.
  using Breaks = std::array<std::pair<size_t, char>, kPictures>;
  auto breaking = [](const Breaks& breaks, size_t offset) {
    return [breaks, offset](Checked* c) {
      for (size_t k = 0; k < 3; ++k) {
        if (breaks[k].second == '\0')
          continue;
        std::string& t = c->layouts[k].text;
        size_t at = t.find("int main");
        for (size_t n = 0; n <= breaks[k].first; ++n)
          at = t.find("for", at + 1);
        t[at + offset] = breaks[k].second;
      }
    };
  };
  const std::string rule = "rule 3 (tokens outside the literal): ";
  const struct {
    const char* what;
    Breaks breaks;
    std::string faults;
    size_t offset = 1;  // the `o`
  } cases[] = {
      {"each picture a different for, the same way",
       {{{0, ' '}, {1, ' '}, {2, ' '}}},
       "f.c:9:49: " + rule +
           "row 28 of picture 1 (c) breaks the token `for` after `f`\n"
           "f.c:14:20: " +
           rule +
           "row 44 of picture 2 (c++98) breaks the token `for` after `f`\n"
           "f.c:18:66: " +
           rule +
           "row 35 of picture 3 (c++11) breaks the token `for` after `f`\n"},
      {"the same for, each picture another way",
       {{{1, ' '}, {1, 'x'}, {1, ' '}}},
       "f.c:9:68: " + rule +
           "row 31 of picture 1 (c) breaks the token `for` after `f`\n"
           "f.c:14:20: " +
           rule +
           "row 44 of picture 2 (c++98) prints `fxr` where the source has "
           "`for`\n"
           "f.c:18:50: " +
           rule +
           "row 33 of picture 3 (c++11) breaks the token `for` after `f`\n"},
      {"the same for the same way in every picture: the file's",
       {{{1, ' '}, {1, ' '}, {1, ' '}}},
       "f.c:30:3: " + rule +
           "the source writes `for` where every picture prints `f`; white "
           "space here splits or joins a token\n"},
      // Blamed where the joined token goes past the file's, not at its end.
      {"a for joined to what follows, in one picture",
       {{{1, '\0'}, {1, '\0'}, {1, 'x'}}},
       "f.c:18:50: " + rule +
           "row 33 of picture 3 (c++11) joins `for` and what follows into "
           "`forxi` with nothing between them\n",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckedAlone(Rule::kTokens, breaking(c.breaks, c.offset), good),
              c.faults);
  }
}

TEST(Rules, TheTableNamesEveryRuleOnce) {
  std::set<std::string> names;
  for (size_t k = 0; k < Rules().size(); ++k) {
    const RuleInfo& info = Rules()[k];
    EXPECT_EQ(static_cast<size_t>(info.rule), k);
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_NE(std::string(info.summary), "");
  }
  EXPECT_EQ(RuleName(Rule::kLiteralRows), "rule 4 (rows in the literal)");
  EXPECT_EQ(RuleName(Rule::kAlphabet), "code alphabet");
}

// The page on checking a source lists the rules as the table has them.
TEST(Rules, TheCheckPageListsTheTable) {
  std::string page, err;
  ASSERT_TRUE(ReadFile(PORTRAIT_DOCS "/check.md", &page, &err)) << err;
  EXPECT_NE(page.find(RulesHelp()), std::string::npos)
      << "docs/check.md should hold, as it stands:\n"
      << RulesHelp();
}

}  // namespace
}  // namespace portrait
