#include "stream.h"

#include <gtest/gtest.h>

#include "compaction.h"
#include "file.h"
#include "model.h"

namespace portrait {
namespace {

// The stream of the checked-in source text.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text, err;
    Diagnostic why;
    ASSERT_TRUE(ReadFile(PORTRAIT_SOURCE_FILE, &text, &err)) << err;
    ASSERT_TRUE(LoadProgram(text, &program_, &why)) << why.message;
    ASSERT_TRUE(
        BuildStream(program_.compacted, program_.source, &stream_, &err))
        << err;
  }
  // The place after the first occurrence of `before` that is followed by
  // `after`, searching from `from`.
  Place At(const std::string& before, const std::string& after,
           size_t from = 0) {
    const size_t at = stream_.chars.find(before + after, from);
    EXPECT_NE(at, std::string::npos) << before << after;
    return stream_.after[at + before.size()];
  }
  Program program_;
  Stream stream_;
};

TEST_F(StreamTest, OutsideTheLiteralOnlyBetweenTokens) {
  const size_t tail = stream_.closing_quote;
  EXPECT_EQ(At("int", "main", tail), Place::kRequired);
  EXPECT_EQ(At("else", "for", tail), Place::kRequired);
  EXPECT_EQ(At("return", "0", tail), Place::kRequired);
  EXPECT_EQ(At("*o+", "+", tail), Place::kForbidden);
  EXPECT_EQ(At("&", "&", tail), Place::kForbidden);
  EXPECT_EQ(At("'", "y'", tail), Place::kForbidden);
  EXPECT_EQ(At("sizeo", "f", tail), Place::kForbidden);
  EXPECT_EQ(At("if", "(", tail), Place::kAllowed);
  EXPECT_EQ(At("o_[99", "99],N", 0), Place::kForbidden);
  EXPECT_EQ(At("char", "*y", 0), Place::kAllowed);
  // The literal closes right before q: a break must stand there.
  EXPECT_EQ(stream_.after[tail], Place::kRequired);
  EXPECT_EQ(stream_.chars.substr(tail - 1, 4), "\"q(,");
}

TEST_F(StreamTest, InsideTheLiteral) {
  const size_t open = stream_.chars.find("N[]=\"") + 5;
  // Right after the opening quote only a space run may stand.
  EXPECT_EQ(stream_.after[open], Place::kSpaceOnly);
  EXPECT_EQ(stream_.after[open + 1], Place::kAllowed);
  EXPECT_TRUE(stream_.continued[open + 1]);
  // Not between the backslash and the quote of an escape.
  const size_t escape = stream_.chars.find("R\\\"()", open);
  EXPECT_EQ(stream_.after[escape + 2], Place::kForbidden);
  EXPECT_EQ(stream_.after[escape + 3], Place::kSpaceOnly);
  // Everything the text runs write: 1858 characters with this main.
  EXPECT_EQ(stream_.chars.size(),
            77 + (program_.compacted.size() - 1 - 370) + 4 + 4 + 370 + 1);
}

TEST(Stream, RefusesTextsOfAnotherForm) {
  Source parts;
  parts.include_line = "#include<stdio.h>";
  parts.define_line = "#define q(R,b) #b";
  parts.declaration = "char N[]=";
  Stream stream;
  std::string err;
  Diagnostic why;
  EXPECT_FALSE(BuildStream("#include<stdio.h>\"x\")", parts, &stream, &err));
  EXPECT_NE(err.find("four double quotes"), std::string::npos) << err;
}

}  // namespace
}  // namespace portrait
