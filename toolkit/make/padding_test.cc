#include "make/padding.h"

#include <gtest/gtest.h>

#include "model/codes.h"

namespace portrait {
namespace {

// The padding is as long as asked; past the two spare codes it is the
// pictures' codes over again, with no spare code in it and no trigraph at
// its seams, and the two spare codes close it.
TEST(Padding, LengthensTheTextLikeTheCodesBeforeIt) {
  const std::array<std::string, kPictures> codes = {"Wm!Qc#p!?", "?Vm!",
                                                    "Oc#p!z~"};
  struct Case {
    size_t count;
    const char* padding;
  };
  const Case cases[] = {
      {0, ""},
      {1, "z"},
      {2, "zz"},
      {3, "Wzz"},
      {11, "Wm!Qc#p!?zz"},
      // The first picture's last code and the second's first meet as "??".
      {12, "Wm!Qc#p!?>zz"},
      {24, "Wm!Qc#p!?>Vm!Oc#p!y~Wmzz"},
  };
  for (const Case& c : cases) {
    const std::string padding = Padding(c.count, codes);
    EXPECT_EQ(padding, c.padding) << c.count;
    EXPECT_EQ(padding.size(), c.count) << c.count;
  }
  // Picture 3's last code and the padding's first meet as "??" at the
  // seam.
  const std::array<std::string, kPictures> ends_in_question = {"?m!", "Vm",
                                                               "c?"};
  EXPECT_EQ(Padding(5, ends_in_question), ">m!zz");
  EXPECT_EQ(Padding(10, ends_in_question), ">m!Vmc?>zz");
  // Long paddings keep to the same rules all along.
  const std::string long_one = Padding(5000, codes);
  EXPECT_EQ(long_one.size(), 5000u);
  EXPECT_EQ(long_one.find("??"), std::string::npos);
  EXPECT_EQ(long_one.find(kSpareCode), 4998u);
}

}  // namespace
}  // namespace portrait
