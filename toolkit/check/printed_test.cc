#include "check/printed.h"

#include <gtest/gtest.h>

#include "check/analysis.h"
#include "model/compaction.h"
#include "model/interpreter.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// The fixture's text, picture `k`'s every space code made `code`: a wider
// picture, or rows the literal breaks with nothing to continue.
std::string Respaced(size_t k, char code) {
  std::string text = Fixture();
  Analysis analysis;
  Diagnostic why;
  EXPECT_TRUE(Analyse(text, &analysis, &why)) << why.message;
  const Program& p = analysis.program;
  std::string edited = text;
  for (const Step& step : analysis.layouts[k].steps)
    if (IsSpaceCode(p.compacted[step.code]))
      edited[p.compacted_at[step.code]] = code;
  return edited;
}

TEST(Printed, GivesWhatEachBuildPrintsWithItsNewline) {
  const std::string text = Fixture();
  Analysis analysis;
  Diagnostic why;
  ASSERT_TRUE(Analyse(text, &analysis, &why)) << why.message;
  std::array<std::string, kPictures> printed;
  ASSERT_TRUE(ReadPrinted(text, &printed, &why)) << why.message;
  for (size_t k = 0; k < kPictures; ++k) {
    EXPECT_TRUE(LaidOut(analysis, k, &why)) << k;
    EXPECT_EQ(printed[k], analysis.layouts[k].text + "\n") << k;
  }
}

// A picture past the buffer, or one that cannot be laid out, is printed by
// no build: named at its place, and nothing is given.
TEST(Printed, RefusesAPictureNoBuildCanPrint) {
  const struct {
    std::string text;
    size_t picture;
    std::string says;
  } cases[] = {
      {Respaced(1, '['), 1,
       "picture 2 (c++98) prints more than 9998 characters; the build "
       "overruns its buffer"},
      {"int main(void) { return 0; }\n", kPictures, ""},
  };
  for (const auto& c : cases) {
    std::array<std::string, kPictures> printed = {"kept", "kept", "kept"};
    Diagnostic why;
    EXPECT_FALSE(ReadPrinted(c.text, &printed, &why));
    EXPECT_EQ(printed[0], "kept");
    if (c.picture == kPictures)
      continue;  // not a source of this kind: Analyse's message
    EXPECT_EQ(why.message, c.says);
    EXPECT_NE(why.offset, kNoPlace);
    Analysis analysis;
    ASSERT_TRUE(Analyse(c.text, &analysis, &why)) << why.message;
    for (size_t k = 0; k < kPictures; ++k)
      EXPECT_EQ(LaidOut(analysis, k, &why), k != c.picture) << k;
  }
}

}  // namespace
}  // namespace portrait
