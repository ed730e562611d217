#include "make/forge.h"

#include <gtest/gtest.h>

#include "check/checker.h"
#include "model/compaction.h"
#include "model/file.h"
#include "model/model.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// The checked-in source and its caption.
Base CheckedInBase() {
  return Base{CheckedInParts(), CaptionOf(CheckedInParts())};
}

// Roomy masks: every row a long run of `width` cells, more rows than any
// text needs.
std::array<Mask, kPictures> RoomyMasks(std::array<size_t, kPictures> width = {
                                           90, 90, 90}) {
  std::array<Mask, kPictures> masks;
  for (size_t k = 0; k < 3; ++k) {
    std::string text =
        "        #################\n  ############################\n";
    for (int row = 0; row < 60; ++row)
      text += "  " + std::string(width[k], '#') + "\n";
    Failure read;
    EXPECT_TRUE(ParseMask(text, "roomy.txt", &masks[k], &read)) << read.message;
  }
  return masks;
}

TEST(Forge, TheFixedPointHoldsItsOwnText) {
  Forged forged;
  Failure failure;
  Failure why;
  ASSERT_TRUE(ForgeSource(CheckedInBase(), DrawingsOf(RoomyMasks()), {},
                          &forged, &failure))
      << failure.message;
  // The probe values are where the pictures start in the forged text.
  Source again;
  ASSERT_TRUE(ReadSource(forged.source, &again, &why)) << why.message;
  const std::string compacted = Compact(again.Stored());
  EXPECT_EQ(forged.probe[0], 77u);
  EXPECT_EQ(compacted.substr(forged.probe[1], forged.codes[1].size()),
            forged.codes[1]);
  EXPECT_EQ(compacted.substr(forged.probe[2], forged.codes[2].size()),
            forged.codes[2]);
  EXPECT_GE(forged.spare, 2u);
  // The drawings are larger than the text needs: each is scaled until the
  // text fills it to its last row.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(forged.rows_unused[k], 0u) << k;
    EXPECT_LT(forged.masks[k].rows.size(), RoomyMasks()[k].rows.size()) << k;
  }
}

// The layouts the forge gives are what each build prints of the text it
// wrote, each picture its own.
TEST(Forge, TheLayoutsAreWhatEachBuildPrints) {
  Forged forged;
  Failure failure;
  ASSERT_TRUE(ForgeSource(CheckedInBase(), DrawingsOf(RoomyMasks({90, 70, 50})),
                          {}, &forged, &failure))
      << failure.message;
  Program program;
  Failure why;
  ASSERT_TRUE(LoadProgram(forged.source, &program, &why)) << why.message;
  for (size_t k = 0; k < 3; ++k) {
    Layout layout;
    std::string err;
    ASSERT_TRUE(RunLayout(program.compacted, forged.probe[k], &layout, &err))
        << err;
    EXPECT_EQ(forged.layouts[k].text, layout.text) << k;
    EXPECT_EQ(forged.layouts[k].steps.size(), layout.steps.size()) << k;
    EXPECT_EQ(forged.layouts[k].stats.codes_read, forged.codes[k].size()) << k;
  }
}

TEST(Forge, RefusesTextThatCannotStandInTheLiteral) {
  struct Case {
    const char* name;
    void (*change)(Source*, std::vector<std::string>*);
    const char* message;
    FailureKind kind;  // a base the forge cannot start from is bad input
  };
  const Case cases[] = {
      {"quote in the caption",
       [](Source*, std::vector<std::string>* c) { c->back() += "a\"b"; },
       "the source: a double quote in the caption", FailureKind::kInput},
      {"comma in main",
       [](Source* s, std::vector<std::string>*) {
         s->main_text.insert(s->main_text.size() - 1, "y,o;");
       },
       "the source: `,` in the text of main", FailureKind::kInput},
      {"another main",
       [](Source* s, std::vector<std::string>*) {
         s->main_text = "int main(){}";
       },
       "the source: the text of main has `}` where the layout loop has `for`",
       FailureKind::kInput},
      {"trigraph in the caption",
       [](Source*, std::vector<std::string>* c) { c->back() += "??"; },
       "two question marks meet", FailureKind::kRule},
  };
  for (const Case& c : cases) {
    Source source = CheckedInParts();
    std::vector<std::string> caption = CaptionOf(source);
    c.change(&source, &caption);
    source.main_at.resize(source.main_text.size());
    source.main_raw = source.main_text;
    Forged forged;
    Failure failure;
    EXPECT_FALSE(ForgeSource(Base{source, caption}, DrawingsOf(RoomyMasks()),
                             {}, &forged, &failure))
        << c.name;
    EXPECT_NE(failure.message.find(c.message), std::string::npos)
        << c.name << ": " << failure.message;
    EXPECT_EQ(failure.kind, c.kind) << c.name;
  }
}

// What the literal can hold stands in the caption, a comma among it: only
// main's text is a macro argument.
TEST(Forge, ForgesACaptionOfWhatTheLiteralHolds) {
  for (const char* word : {"a,b", ",", "(x,y);"}) {
    Base base = CheckedInBase();
    base.caption.push_back(word);
    Forged forged;
    Failure failure;
    EXPECT_TRUE(
        ForgeSource(base, DrawingsOf(RoomyMasks()), {}, &forged, &failure))
        << word << ": " << failure.message;
    // The caption ends the literal: its last word, the quote escaped in
    // it, then the literal's own.
    EXPECT_NE(forged.source.find(std::string("   ") + word + "\\\"\""),
              std::string::npos)
        << word;
  }
}

// Should the checker ever find a fault in what the forge wrote, the message
// says it is the tool's, at the mask cell of the code behind it.
TEST(Forge, AFaultInTheForgedSourceIsPlacedOnItsMask) {
  const std::array<Mask, kPictures> masks = RoomyMasks();
  Forged forged;
  Failure failure;
  ASSERT_TRUE(
      ForgeSource(CheckedInBase(), DrawingsOf(masks), {}, &forged, &failure))
      << failure.message;
  Checked checked;
  Failure why;
  ASSERT_TRUE(CheckSource(forged.source, &checked, &why)) << why.message;
  // The fifth code of picture 2 writes #define, which the roomy mask's
  // second row (28 cells from column 3) centres at column 3.
  const Fault in_codes{checked.program.compacted_at[forged.probe[1] + 4],
                       Rule::kSlots, "x"};
  EXPECT_EQ(DescribeForgedFault(forged, checked, masks, in_codes),
            "roomy.txt:2:3: internal error: the forged source breaks rule 5 "
            "(text slots): x; this is a fault of portrait_forge, not of the "
            "mask");
  const Fault elsewhere{0, Rule::kPreamble, "y"};
  EXPECT_EQ(DescribeForgedFault(forged, checked, masks, elsewhere),
            "the forged source:1:1: internal error: the forged source breaks "
            "preamble: y; this is a fault of portrait_forge, not of the mask");
}

}  // namespace
}  // namespace portrait
