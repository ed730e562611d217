#include "check/figures.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/file.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// The figures of codes fed as the loop takes them: a code of `!` a break
// (continued when followed by `+`), a space code its spaces, a text code
// all its slots written.
PictureFigures Count(const std::string& codes) {
  FigureCounter counter(77);
  for (size_t k = 0; k < codes.size(); ++k) {
    const char c = codes[k];
    if (c == '+')
      continue;
    if (IsRowBreakCode(c))
      counter.RowBreak(k + 1 < codes.size() && codes[k + 1] == '+');
    else if (IsSpaceCode(c))
      counter.Spaces(c, static_cast<size_t>(c - kSpaceBase));
    else if (IsTextCode(c))
      counter.Text(c, static_cast<size_t>(c - kTextBase),
                   static_cast<size_t>(c - kTextBase), false);
    else
      counter.Other(c);
  }
  return counter.Figures();
}

TEST(Figures, RegularForm) {
  struct Case {
    const char* codes;
    size_t irregular;
  };
  const std::vector<Case> cases = {
      {"#]!#]", 0},    // space, text, break, space, text
      {"#~]!$]", 0},   // a full code and the rest of a long stretch
      {"]!#]", 1},     // text first
      {"#]!#", 1},     // spaces last
      {"##]", 1},      // two space codes in a row
      {"#]#!#]", 1},   // a break after spaces
      {"#]!!#]", 1},   // an empty row
      {"#]^", 1},      // two text codes, the first not full
      {"#]\x01]", 1},  // a code outside the alphabet
  };
  for (const Case& c : cases) {
    const PictureFigures f = Count(c.codes);
    EXPECT_EQ(f.irregular, c.irregular) << c.codes;
    EXPECT_EQ(f.regular, c.irregular == 0) << c.codes;
  }
}

TEST(Figures, CountsOfCodes) {
  // Rows of 2 spaces and 1 slot, and of 3 spaces, 34 and 11 slots; the
  // first continued.
  const PictureFigures f = Count("$]!+%~g");
  EXPECT_EQ(f[Figure::kFirstCode], 77u);
  EXPECT_EQ(f[Figure::kCodesRead], 6u);
  EXPECT_EQ(f[Figure::kRowBreaks], 1u);
  EXPECT_EQ(f[Figure::kRowsContinued], 1u);
  EXPECT_EQ(f[Figure::kRows], 2u);
  EXPECT_EQ(f[Figure::kSpaceSlots], 5u);
  EXPECT_EQ(f[Figure::kWidestRow], 3u + 34 + 11);
  EXPECT_EQ(f[Figure::kPrinted], 3u + 1 + 3 + 34 + 11);
  EXPECT_EQ(f[Figure::kLongestSpaceRun], 3u);
  EXPECT_EQ(f[Figure::kLongestTextStretch], 45u);
  EXPECT_EQ(f[Figure::kSlotsSpare], 0u);
  EXPECT_EQ(f.first_codes, "$]!%~g");
}

// The figures page shows the table of the checked-in source as stats prints
// it, every row and column of it.
TEST(Figures, TheDocsShowTheTableOfTheSource) {
  const std::string text = CheckedInSource();
  Analysis a;
  Failure why;
  ASSERT_TRUE(Analyse(text, &a, &why)) << why.message;
  const std::string table = FiguresTable(Measure(a));
  // The pictures' table, from its heading to the end.
  const size_t pictures = table.find("\n|  ");
  ASSERT_NE(pictures, std::string::npos) << table;
  const std::string want = table.substr(pictures + 1);
  std::string page, err;
  ASSERT_TRUE(ReadFile(PORTRAIT_DOCS "/figures.md", &page, &err)) << err;
  EXPECT_NE(page.find(want), std::string::npos)
      << "docs/figures.md should hold, as stats prints it:\n"
      << want;
}

TEST(Figures, JsonTakesAnyByteAmongTheCodes) {
  Figures figures;
  figures.pictures[0].first_codes = "\x90\xff!";
  const nlohmann::json json = nlohmann::json::parse(FiguresJson(figures));
  EXPECT_EQ(json["pictures"][0]["first_codes"], "\xef\xbf\xbd\xef\xbf\xbd!");
}

}  // namespace
}  // namespace portrait
