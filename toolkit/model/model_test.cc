#include "model/model.h"

#include <gtest/gtest.h>

#include <string>

#include "testdata/fixture.h"

namespace portrait {
namespace {

// The fixture with the C++11 probe value `value` in place of its own.
std::string WithCxx11Probe(size_t value) {
  return Edited(Fixture(), "*d ? 502 : 1009",
                "*d ? 502 : " + std::to_string(value));
}

TEST(Model, PredictsWhatEachBuildOfTheFixturePrints) {
  Program program;
  Failure why;
  ASSERT_TRUE(LoadProgram(Fixture(), &program, &why)) << why.message;
  ASSERT_EQ(program.compacted.size(), 1773u);
  for (Dialect dialect : kDialects) {
    Layout layout;
    EXPECT_TRUE(Predict(program, dialect, &layout, &why)) << why.message;
    EXPECT_NE(layout.text.find("#include<stdio.h>"), std::string::npos);
  }
}

// A probe value at the end of the text or past it is named as such, at the
// probe; one on the text's last character runs off it as the layout loop
// says.
TEST(Model, AProbeValueFromTheTextsLengthOnLiesPastItsEnd) {
  const struct {
    size_t value;
    bool past;
  } cases[] = {{1772, false}, {1773, true}, {1774, true}, {99999, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = WithCxx11Probe(c.value);
    Program program;
    Failure why;
    ASSERT_TRUE(LoadProgram(text, &program, &why)) << why.message;
    Layout layout;
    ASSERT_FALSE(Predict(program, Dialect::kCxx11, &layout, &why));
    const std::string past = "the probe value " + std::to_string(c.value) +
                             " lies past the end of the text";
    EXPECT_EQ(why.message == past, c.past) << why.message;
    if (c.past) {
      EXPECT_EQ(why.offset, program.ProbeAt(2));
    }
  }
}

}  // namespace
}  // namespace portrait
