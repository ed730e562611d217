/*
 * Runs small targets files through ParseTargets and then CheckTargets, and compares the refusals
 * with the exact text wanted. The first test walks a table of JSON texts, a few that may hold and
 * many that break a relation. The second loads the targets checked in with the pictures and wants
 * no refusal. Both measure against kFixtureFacts, so the numbers of the text in the wanted
 * messages, such as the preamble 77 and the text's slots 1858, come from there and must change
 * with it.
 */
#include "make/target_relations.h"

#include <gtest/gtest.h>

#include <string>

#include "make/targets_file.h"
#include "testdata/targets.h"

namespace portrait {
namespace {

// Only CheckTargets is called, so the refusals for the output limit 9998 are wanted from it too,
// beside those for figures that contradict each other. A case gives little more than the figures
// its relation needs. Adding a figure can bring a second relation into play and with it another
// line in the message.
TEST(TargetRelations, RefusesTargetsThatCannotHold) {
  struct Case {
    std::string json;
    // Compared whole, so the wording, the order of refusals and the newline between them are all
    // fixed. With slots_spare 5 and slots_offered 5 two relations break, and the text wanted is
    // two lines with no newline after the last.
    std::string want;  // every refusal, or "" when they may hold
  };
  // Wraps figures as the only picture of a file. The text passed must hold at least one member,
  // since a comma already stands before it.
  auto p1 = [](const std::string& figures) {
    return R"({"pictures": [{"picture": 1, )" + figures + "}]}";
  };
  // The prefix of refusals that name their picture once, at the front. Others begin with the
  // file's name alone and name the picture beside each figure, so those cases spell out their text
  // in full.
  const std::string in1 = "t.json: picture 1 (c): ";
  // Limits here often follow from one another. A text code offers at most 34 slots, so 33 may be
  // spare and 34 may not. A picture's widest row and the newlines between its rows must fit in
  // 9998 characters, so widest_row + rows - 1 is at most 9998, which the message states as a sum
  // of at most 9999. The caption can begin no earlier than 77 + 361 + 604 + 334 + 2 = 1378, which
  // is why 1300 is refused. The case of 3 rows is the accepted neighbour of the refused 2.
  const Case cases[] = {
      {p1(R"("first_codes": "m!c#p!]]", "regular": false)"), ""},
      {p1(R"("first_codes": "Wm!c#p!]", "longest_space_run": 53)"), ""},
      // An indent wider than one space code takes two.
      {p1(R"("first_codes": "[$m!Xc#p")"), ""},
      {p1(R"("rows": 38, "row_breaks": 36)"),
       in1 + "rows 38 is more than row_breaks 36 + 1 = 37: a row break ends "
             "each row but the last"},
      {p1(R"("codes_read": 10, "row_breaks": 3, "space_codes": 4,
             "text_codes": 4)"),
       in1 + "codes_read 10 is less than row_breaks 3 + space_codes 4 + "
             "text_codes 4 = 11: each code read is a row break, a space code "
             "or a text code"},
      {p1(R"("slots_offered": 1900, "slots_spare": 0, "rows_continued": 24)"),
       in1 + "slots_offered 1900 - slots_spare 0 = 1900 is more than the "
             "text's slots 1858 + rows_continued 24 = 1882: the slots used "
             "hold the text and a backslash for each continued row"},
      {p1(R"("slots_spare": 34)"),
       in1 + "slots_spare 34 is more than 33: a whole text code to spare "
             "would not be read"},
      {p1(R"("slots_spare": 5, "slots_offered": 5)"),
       in1 +
           "slots_offered 5 - slots_spare 5 = 0 is less than the text's "
           "slots 1858: the slots used hold the text and a backslash for "
           "each continued row\n" +
           in1 +
           "slots_spare 5 equals slots_offered 5: the last text code "
           "writes something"},
      {p1(R"("printed": 4000, "slots_offered": 1890, "slots_spare": 2,
             "space_slots": 1000, "row_breaks": 40)"),
       in1 + "printed 4000 is more than slots_offered 1890 - slots_spare 2 + "
             "space_slots 1000 + row_breaks 40 = 2928: a picture prints the "
             "slots it uses, its spaces and its newlines"},
      {p1(R"("printed": 1900, "row_breaks": 50)"),
       in1 + "printed 1900 is less than the text's slots 1858 + row_breaks 50 "
             "= 1908: a picture prints its text, a backslash for each "
             "continued row, its spaces and its newlines"},
      {p1(R"("printed": 10000)"),
       in1 + "printed 10000 is more than the output limit 9998: the "
             "program's buffer holds no more"},
      {p1(R"("rows_continued": 5, "row_breaks": 4)"),
       in1 + "rows_continued 5 is more than row_breaks 4: a continued row is "
             "ended by a row break"},
      {p1(R"("rows": 38, "widest_row": 50, "printed": 3000,
             "row_breaks": 37)"),
       in1 + "rows 38 * widest_row 50 = 1900 is less than printed 3000 - "
             "row_breaks 37 = 2963: the rows must hold the characters "
             "printed"},
      {p1(R"("space_slots": 200, "space_codes": 3)"),
       in1 + "space_slots 200 is more than 57 * space_codes 3 = 171: a space "
             "code writes at most 57 spaces"},
      {p1(R"("slots_offered": 1900, "text_codes": 10)"),
       in1 + "slots_offered 1900 is more than 34 * text_codes 10 = 340: a "
             "text code offers at most 34 slots"},
      {p1(R"("slots_offered": 1900, "text_codes": 2000)"),
       in1 + "slots_offered 1900 is less than text_codes 2000: a text code "
             "offers at least one slot"},
      {p1(R"("longest_space_run": 58)"),
       in1 + "longest_space_run 58 is more than 57: a space code writes at "
             "most 57 spaces"},
      {p1(R"("longest_space_run": 50, "space_slots": 40)"),
       in1 + "longest_space_run 50 is more than space_slots 40: the longest "
             "run is among the spaces written"},
      {p1(R"("longest_space_run": 40, "first_codes": "Wm!Qc#p!")"),
       in1 + "longest_space_run 40 is less than the widest space code of "
             "first_codes 53: the first codes write that run"},
      {p1(R"("longest_text_stretch": 2000, "slots_offered": 1900)"),
       in1 + "longest_text_stretch 2000 is more than slots_offered 1900: the "
             "longest stretch is among the slots offered"},
      {p1(R"("codes_after_splice": 400, "codes_read": 400)"),
       in1 + "codes_after_splice 400 equals codes_read 400: the splice is "
             "made by a code read"},
      {p1(R"("rows": 38, "widest_row": 200000)"),
       "t.json: picture 1 (c) widest_row 200000 + picture 1 (c) rows 38 = "
       "200038 is more than the output limit 9998 + 1 = 9999: a picture "
       "prints its widest row and a newline between rows, and the program's "
       "buffer holds no more"},
      {p1(R"("rows": 2)"),
       "t.json: picture 1 (c) rows 2 is less than 3: a picture has its two "
       "directive rows and a row of text at least"},
      {p1(R"("rows": 3)"), ""},
      {p1(R"("first_codes": ")" + std::string(1000000, 'W') + "\""),
       in1 + "first_codes `" + std::string(40, 'W') +
           "`... holds 1000000 codes, not 8"},
      {p1(R"("codes_read": 20000)"),
       "t.json: picture 1 (c) codes_read 20000 is more than the output limit "
       "9998: every code read prints something, and the program's buffer "
       "holds no more"},
      {R"({"parts": {"codes": [77, 1000000000]}})",
       "t.json: caption_begin 1000000000 is more than the output limit 9998: "
       "a picture prints the compacted text, and the program's buffer holds "
       "no more"},
      {p1(R"("first_codes": "Wm!Qc#p")"),
       in1 + "first_codes `Wm!Qc#p` holds 7 codes, not 8"},
      {p1(R"("first_codes": "Wn!Qc#p!")"),
       in1 + "first_codes `Wn!Qc#p!` do not open with the directive rows "
             "`?m!?c#p!`, each ? space codes or none"},
      {p1(R"("first_codes": "m!Qc#p!W", "regular": true)"),
       in1 + "regular is true, yet first_codes `m!Qc#p!W` do not begin with "
             "a space code"},
      {p1(R"("first_code": 78)"),
       "t.json: picture 1 (c) first_code 78 is more than the preamble 77: "
       "the first picture begins after the preamble"},
      {R"({"parts": {"codes": [76, 1378]}})",
       "t.json: codes_begin 76 is less than the preamble 77: the codes begin "
       "after the preamble"},
      {R"({"pictures": [{"picture": 1, "first_code": 77, "codes_read": 361},
                        {"picture": 2, "first_code": 439}]})",
       "t.json: picture 2 (c++98) first_code 439 is more than picture 1 (c) "
       "first_code 77 + picture 1 (c) codes_read 361 = 438: a picture "
       "begins where the one before ends"},
      {R"({"parts": {"caption": [1300, 1401]},
           "pictures": [{"picture": 1, "codes_read": 361},
                        {"picture": 2, "codes_read": 604},
                        {"picture": 3, "codes_read": 334}]})",
       "t.json: caption_begin 1300 is less than the preamble 77 + picture 1 "
       "(c) codes_read 361 + picture 2 (c++98) codes_read 604 + picture 3 "
       "(c++11) codes_read 334 + the spare codes 2 = 1378: the caption "
       "follows the codes read and the spare codes"},
      {R"({"parts": {"codes": [77, 1500], "quote": 1401}})",
       "t.json: caption_begin 1500 is more than quote 1401: the caption ends "
       "at the quote"},
      {R"({"parts": {"quote": 1401, "close": 1401}})",
       "t.json: quote 1401 equals close 1401: main follows the quote"},
      {R"({"compacted": 1772, "parts": {"close": 1772}})",
       "t.json: compacted 1772 is less than close 1772 + 1 = 1773: the close "
       "is the last character"},
  };
  for (const Case& c : cases) {
    Targets t;
    // Fresh for each case, so that no message is left over from the case before.
    std::string err;
    // Every case must get through parsing, which checks the range of each number and that the
    // parts agree on a boundary, but not the relations. The caption_begin of 1000000000 is exactly
    // kMaxTarget, so it parses and is left for CheckTargets to refuse. A failure here ends the
    // test, and the cases after it do not run.
    ASSERT_TRUE(ParseTargets(c.json, "t.json", &t, &err)) << err;
    EXPECT_EQ(CheckTargets(t, kFixtureFacts, &err), c.want.empty()) << c.json;
    // When the targets may hold, the empty string is compared with itself: the result above
    // decides the case, and what err holds is not looked at.
    EXPECT_EQ(c.want.empty() ? "" : err, c.want) << c.json;
  }
}

// Guards the file of targets against drifting away from the fixture's text: both must agree on the
// preamble, the text slots and the directive rows. It builds no source, so it shows that no
// contradiction is found, not that a source can meet the targets.
TEST(TargetRelations, TheCheckedInTargetsHold) {
  Targets t;
  std::string err;
  // PORTRAIT_PICTURES must be a string literal, as it is joined to the file name by adjacency.
  // LoadTargets uses the path as the name in its messages.
  ASSERT_TRUE(LoadTargets(PORTRAIT_PICTURES "/targets.json", &t, &err)) << err;
  EXPECT_TRUE(CheckTargets(t, kFixtureFacts, &err)) << err;
}

}  // namespace
}  // namespace portrait
