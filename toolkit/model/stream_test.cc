#include "model/stream.h"

#include <gtest/gtest.h>

#include "model/compaction.h"
#include "model/file.h"
#include "model/model.h"
#include "model/probe.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// The stream of the checked-in source text.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    Failure why;
    ASSERT_TRUE(LoadProgram(CheckedInSource(), &program_, &why)) << why.message;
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

// The compacted text of `base` with `codes` stand-in codes and these probe
// values, as the forge makes it; `parts` gets base with main spelled with
// the values.
std::string StandInText(const Source& base, size_t codes,
                        const std::array<size_t, kPictures>& probe,
                        Source* parts) {
  std::string old_codes, err;
  std::vector<std::string> caption;
  ProbeSite site;
  EXPECT_TRUE(SplitLiteral(base, &old_codes, &caption, &err)) << err;
  EXPECT_TRUE(FindProbe(base.main_text, &site, &err)) << err;
  *parts = base;
  parts->main_text = WithProbeValues(base.main_text, site, probe);
  std::string stored =
      StoredPreamble(base) + "   " + std::string(codes, kStandInCode) + "   ";
  for (size_t k = 0; k < caption.size(); ++k)
    stored += (k ? "   " : "") + caption[k];
  return Compact(stored + "\"" + parts->main_text);
}

// Every field of two streams.
void ExpectSameStream(const Stream& a, const Stream& b, const char* what) {
  EXPECT_EQ(a.chars, b.chars) << what;
  EXPECT_EQ(a.after, b.after) << what;
  EXPECT_EQ(a.continued, b.continued) << what;
  EXPECT_EQ(a.include_length, b.include_length) << what;
  EXPECT_EQ(a.define_word, b.define_word) << what;
  EXPECT_EQ(a.define_rest, b.define_rest) << what;
  EXPECT_EQ(a.head, b.head) << what;
  EXPECT_EQ(a.closing_quote, b.closing_quote) << what;
}

// The streams of one forge run, made from a kept one with the marks of main
// prepared once, are those the cursor writes for main spelled with the
// values: whatever the number of stand-ins, and when the probe values change,
// their digit counts too.
TEST_F(StreamTest, MadeStreamsAreTheCursorsStreams) {
  struct Case {
    const char* what;
    size_t codes;
    std::array<size_t, kPictures> probe;
  };
  const Case cases[] = {
      {"the first, kept", 1300, {77, 502, 1009}},
      {"one stand-in more", 1301, {77, 503, 1010}},
      {"fewer stand-ins", 1250, {77, 480, 1001}},
      {"other values", 1400, {77, 999, 1111}},
      {"a digit more", 1400, {77, 1000, 1111}},
      {"a digit less", 1400, {77, 1000, 999}},
      {"few stand-ins", 2, {77, 78, 79}},
      {"none", 0, {77, 77, 77}},
      {"many", 3000, {77, 78, 79}},
  };
  const Source& base = program_.source;
  std::string err;
  ProbeSite site;
  ASSERT_TRUE(FindProbe(base.main_text, &site, &err)) << err;
  StreamMaker maker;
  ASSERT_TRUE(PrepareStream(base, &site, &maker.parts, &err)) << err;
  for (const Case& c : cases) {
    Source parts;
    const std::string text = StandInText(base, c.codes, c.probe, &parts);
    Stream made, built;
    ASSERT_TRUE(MakeStream(text, c.codes, c.probe, &maker, &made, &err))
        << c.what << ": " << err;
    ASSERT_TRUE(BuildStream(text, parts, &built, &err))
        << c.what << ": " << err;
    ExpectSameStream(made, built, c.what);
  }
}

// A text whose parts are not where the source's parts say is refused, the
// part named.
TEST_F(StreamTest, RefusesTextsWhosePartsDoNotMatch) {
  struct Case {
    const char* from;  // a piece of the compacted text
    const char* to;    // what it becomes
    const char* said;
  };
  const Case cases[] = {
      {"#include<stdio.h>", "#include<stdio.x>",
       "does not start with the two directive lines"},
      {"char*y", "chat*y", "does not hold \"char*y,"},
      {"o_[9999]", "o_[9998]", "does not hold \"char*y,"},
      {"N[]=\"", "N[]=x\"", "not followed by the opening quote"},
      {"puts", "putz", "does not hold \"q(,"},
      {"main(", "mains(", "does not hold \"q(,"},
  };
  for (const Case& c : cases) {
    std::string text = program_.compacted;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string_view(c.from).size(), c.to);
    Stream stream;
    std::string err;
    EXPECT_FALSE(BuildStream(text, program_.source, &stream, &err)) << c.to;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.to << ": " << err;
  }
  std::string longer = program_.compacted + "x";
  Stream stream;
  std::string err;
  EXPECT_FALSE(BuildStream(longer, program_.source, &stream, &err));
  EXPECT_NE(err.find("does not match the macro call"), std::string::npos)
      << err;
}

TEST(Stream, RefusesTextsOfAnotherForm) {
  Source parts;
  parts.include_line = "#include<stdio.h>";
  parts.define_line = "#define q(R,b) #b";
  parts.declaration = "char N[]=";
  Stream stream;
  std::string err;
  Failure why;
  EXPECT_FALSE(BuildStream("#include<stdio.h>\"x\")", parts, &stream, &err));
  EXPECT_NE(err.find("four double quotes"), std::string::npos) << err;
}

}  // namespace
}  // namespace portrait
