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
  Failure why;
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
  Failure why;
  ASSERT_TRUE(Analyse(text, &analysis, &why)) << why.message;
  std::array<std::string, kPictures> printed;
  ASSERT_TRUE(ReadPrinted(analysis, &printed, &why)) << why.message;
  for (size_t k = 0; k < kPictures; ++k) {
    EXPECT_TRUE(LaidOut(analysis, k, &why)) << k;
    EXPECT_EQ(printed[k], analysis.layouts[k].text + "\n") << k;
  }
}

// A picture past the buffer is printed by no build: named at its place,
// and nothing is given.
TEST(Printed, RefusesAPictureNoBuildCanPrint) {
  const std::string text = Respaced(1, '[');
  Analysis analysis;
  Failure why;
  ASSERT_TRUE(Analyse(text, &analysis, &why)) << why.message;
  std::array<std::string, kPictures> printed = {"kept", "kept", "kept"};
  EXPECT_FALSE(ReadPrinted(analysis, &printed, &why));
  EXPECT_EQ(printed[0], "kept");
  EXPECT_EQ(why.message,
            "picture 2 (c++98) prints more than 9998 characters; the build "
            "overruns its buffer");
  EXPECT_NE(why.offset, kNoPlace);
  for (size_t k = 0; k < kPictures; ++k)
    EXPECT_EQ(LaidOut(analysis, k, &why), k != 1) << k;
}

}  // namespace
}  // namespace portrait
