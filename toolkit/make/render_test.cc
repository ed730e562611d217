#include "make/render.h"

#include <gtest/gtest.h>

#include "model/compaction.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

Base CheckedInBase() {
  const Source source = CheckedInParts();
  return Base{source, CaptionOf(source)};
}

TEST(Render, RenderedSourceReadsBack) {
  const Base base{CheckedInParts(), {"*A", "*B"}};
  const std::string text = RenderSource(base, "Wm!Qc#p!zz", "\nint main(){}\n");
  Source again;
  Failure why;
  ASSERT_TRUE(ReadSource(text, &again, &why)) << why.message;
  EXPECT_EQ(again.literal,
            StoredPreamble(base.source) + "   Wm!Qc#p!zz   *A   *B\"");
  EXPECT_EQ(again.main_text, "int main(){}");
}

// The text assembled from the packed pieces is the compacted text of the
// source rendered with the same codes and probe values, codes that run
// over several lines among them.
TEST(Render, TheAssembledTextIsTheRenderedSourceCompacted) {
  const Base base = CheckedInBase();
  ProbeSite raw, text;
  std::string err;
  ASSERT_TRUE(FindProbe(base.source.main_raw, &raw, &err)) << err;
  ASSERT_TRUE(FindProbe(base.source.main_text, &text, &err)) << err;
  const PackedText packed = Pack(base, text);
  for (const std::string& codes :
       {std::string("Wm!Qc#p!zz"), std::string(250, 'W')}) {
    const std::array<size_t, kPictures> probe = {77, 80, 9999};
    const std::string rendered = RenderSource(
        base, codes, WithProbeValues(base.source.main_raw, raw, probe));
    Source again;
    Failure why;
    ASSERT_TRUE(ReadSource(rendered, &again, &why)) << why.message;
    EXPECT_EQ(Assemble(packed, codes, probe), Compact(again.Stored()))
        << codes.size();
  }
}

// Each character of the caption is placed where it stands in the file;
// the caption's spaces are not counted.
TEST(Render, CaptionCharactersArePlacedInTheFile) {
  const Base base{CheckedInParts(), {"ab", "c"}};
  const std::string text = RenderSource(base, "Wm", base.source.main_raw);
  Base again;
  Failure why;
  ASSERT_TRUE(ReadSource(text, &again.source, &why)) << why.message;
  again.caption = base.caption;
  const struct {
    size_t index;
    char at;
  } cases[] = {{0, 'a'}, {1, 'b'}, {2, 'c'}};
  for (const auto& c : cases)
    EXPECT_EQ(text[CaptionAt(again, c.index)], c.at) << c.index;
}

}  // namespace
}  // namespace portrait
