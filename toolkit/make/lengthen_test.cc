#include "make/lengthen.h"

#include <gtest/gtest.h>

#include "testdata/fixture.h"

namespace portrait {
namespace {

// The checked-in base and drawings at their fixed point, from which the
// text is lengthened.
struct AtFixedPoint {
  Base base{CheckedInParts(), CaptionOf(CheckedInParts())};
  ProbeSites sites;
  std::array<PictureDrawing, kPictures> pictures;
  std::unique_ptr<FixedPoint> point;
  Trial trial;
  size_t total = 0;
  std::array<size_t, kPictures> probe{};

  AtFixedPoint() {
    const char* names[] = {"kestrel.txt", "heron.txt", "glass.txt"};
    std::string err;
    for (size_t k = 0; k < kPictures; ++k) {
      Mask mask;
      Failure failure;
      EXPECT_TRUE(LoadMask(std::string(PORTRAIT_PICTURES) + "/" + names[k],
                           &mask, &failure))
          << failure.message;
      pictures[k].drawing = Trimmed(DrawingOf(mask));
    }
    EXPECT_TRUE(FindProbe(base.source.main_raw, &sites.raw, &err)) << err;
    EXPECT_TRUE(FindProbe(base.source.main_text, &sites.text, &err)) << err;
    point = std::make_unique<FixedPoint>(base, sites, &pictures);
    size_t rounds = 0;
    EXPECT_TRUE(point->Prepare(&err) &&
                FindFixedPoint(point.get(), kMinSpareCodes, &trial, &total,
                               &rounds, &err))
        << err;
    probe = trial.probe;
  }

  // The tallest picture's rows at the fixed point, sized afresh.
  size_t NaturalRows() {
    point->set_measure(true);
    point->set_keep_cells(false);
    std::array<size_t, kPictures> p = probe;
    Trial t;
    bool settled = false;
    std::string err;
    EXPECT_TRUE(point->Try(total, &p, &t, &settled, &err)) << err;
    return SizeAim{"--rows", Figure::kRows, 0}.Of(t);
  }
};

TEST(Lengthen, ASizeAimReadsTheLargestPicture) {
  Trial trial;
  trial.figures[0][Figure::kRows] = 40;
  trial.figures[1][Figure::kRows] = 62;
  trial.figures[2][Figure::kRows] = 39;
  trial.figures[0][Figure::kWidestRow] = 120;
  const SizeAim rows{"--rows", Figure::kRows, 0};
  const SizeAim width{"--width", Figure::kWidestRow, 0};
  EXPECT_EQ(rows.Of(trial), 62u);
  EXPECT_EQ(rows.Which(trial), 1u);
  EXPECT_STREQ(rows.Unit(), "rows");
  EXPECT_EQ(width.Of(trial), 120u);
  EXPECT_EQ(width.Which(trial), 0u);
  EXPECT_STREQ(width.Unit(), "columns");
}

// The natural size is reached at the fixed point itself; fewer rows are
// refused with the nearest that can be reached; more are reached exactly,
// by a longer text.
TEST(Lengthen, PadsToTheRowsAskedFromTheNaturalOnes) {
  AtFixedPoint at;
  const size_t natural = at.NaturalRows();
  ASSERT_GT(natural, 0u);
  const struct {
    long more;  // rows asked beyond the natural ones
    bool made;
    const char* message;
  } cases[] = {
      {0, true, ""},
      {-1, false,
       "the fewest it can take; the nearest size that can be "
       "reached is --rows"},
      {12, true, ""},
  };
  for (const auto& c : cases) {
    AtFixedPoint from;
    const size_t wanted =
        static_cast<size_t>(static_cast<long>(natural) + c.more);
    const SizeAim aim{"--rows", Figure::kRows, wanted};
    size_t total = from.total;
    std::string err;
    EXPECT_EQ(PadToSize(from.point.get(), aim, &total, &from.probe, &from.trial,
                        &err),
              c.made)
        << c.more << ": " << err;
    if (!c.made) {
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
      continue;
    }
    EXPECT_EQ(aim.Of(from.trial), wanted) << c.more;
    if (c.more == 0)
      EXPECT_EQ(total, from.total);
    else
      EXPECT_GT(total, from.total);
  }
}

// Filling the buffer lengthens the text until the largest picture prints
// close to the buffer's worth, never past it.
TEST(Lengthen, PadsToTheBufferWithinIt) {
  AtFixedPoint at;
  size_t total = at.total, rounds = 0;
  std::string err;
  ASSERT_TRUE(
      PadToBuffer(at.point.get(), &total, &at.probe, &at.trial, &rounds, &err))
      << err;
  EXPECT_GT(total, at.total);
  size_t largest = 0;
  for (const PictureFigures& f : at.trial.figures)
    largest = std::max(largest, f[Figure::kPrinted]);
  EXPECT_LE(largest, kOutputLimit);
  EXPECT_GT(largest, kOutputLimit - kOutputLimit / 10);
}

}  // namespace
}  // namespace portrait
