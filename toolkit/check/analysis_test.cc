#include "check/analysis.h"

#include <gtest/gtest.h>

#include "model/file.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    out += w;
  return out;
}

// The caption follows the spare codes after the last code read, in the
// source and in each printed text, wherever a picture broke it.
TEST(Analysis, FindsTheCaptionInASourceAndInItsPrintedTexts) {
  const std::string text = Fixture();
  Analysis a;
  Failure why;
  ASSERT_TRUE(Analyse(text, &a, &why)) << why.message;
  EXPECT_EQ(a.codes_begin, 77u);
  EXPECT_EQ(a.caption_begin, 1378u);
  EXPECT_EQ(a.quote, 1401u);
  EXPECT_EQ(CaptionWords(a),
            (std::vector<std::string>{"*Kestrel", "*_GLASS_HERON_*"}));
  for (size_t k = 0; k < kPictures; ++k) {
    Analysis printed;
    ASSERT_TRUE(Analyse(a.layouts[k].text, &printed, &why)) << why.message;
    EXPECT_EQ(printed.caption_begin, 1378u) << k;
    EXPECT_EQ(Joined(CaptionWords(printed)), "*Kestrel*_GLASS_HERON_*") << k;
  }
}

}  // namespace
}  // namespace portrait
