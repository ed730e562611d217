#include "make/fixed_point.h"

#include <gtest/gtest.h>

#include "make/padding.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// The checked-in drawings, each sized to the text each round, as the forge
// starts from them.
std::array<PictureDrawing, kPictures> CheckedInPictures() {
  const char* names[] = {"kestrel.txt", "heron.txt", "glass.txt"};
  std::array<PictureDrawing, kPictures> pictures;
  for (size_t k = 0; k < kPictures; ++k) {
    Mask mask;
    Failure failure;
    EXPECT_TRUE(LoadMask(std::string(PORTRAIT_PICTURES) + "/" + names[k], &mask,
                         &failure))
        << failure.message;
    pictures[k].drawing = Trimmed(DrawingOf(mask));
  }
  return pictures;
}

// A base, where its probe stands, and the drawings a fixed point fits.
struct Setting {
  Base base{CheckedInParts(), CaptionOf(CheckedInParts())};
  ProbeSites sites;
  std::array<PictureDrawing, kPictures> pictures = CheckedInPictures();
  Setting() {
    std::string err;
    EXPECT_TRUE(FindProbe(base.source.main_raw, &sites.raw, &err)) << err;
    EXPECT_TRUE(FindProbe(base.source.main_text, &sites.text, &err)) << err;
  }
};

// The fixed point's codes are the codes of their own text: the text with
// the real codes and the padding fits to the same codes, and each picture
// starts where the codes before it end.
TEST(FixedPoint, TheCodesHoldTheirOwnText) {
  Setting s;
  FixedPoint point(s.base, s.sites, &s.pictures);
  std::string err;
  ASSERT_TRUE(point.Prepare(&err)) << err;
  Trial trial;
  size_t total = 0, rounds = 0;
  ASSERT_TRUE(
      FindFixedPoint(&point, kMinSpareCodes, &trial, &total, &rounds, &err))
      << err;
  EXPECT_GE(total, trial.total() + kMinSpareCodes);
  EXPECT_TRUE(FewSpare(total, trial));
  EXPECT_EQ(trial.probe[0], point.preamble());
  EXPECT_EQ(trial.probe[1], trial.probe[0] + trial.codes[0].size());
  EXPECT_EQ(trial.probe[2], trial.probe[1] + trial.codes[1].size());
  const std::string all = trial.codes[0] + trial.codes[1] + trial.codes[2] +
                          Padding(total - trial.total(), trial.codes);
  Trial again;
  ASSERT_TRUE(
      point.Fit(point.Text(all, trial.probe), trial.probe, &again, &err))
      << err;
  EXPECT_EQ(again.codes, trial.codes);
  for (size_t k = 0; k < kPictures; ++k)
    EXPECT_EQ(trial.rows_unused[k], 0u) << k;
}

// Found again from its own length, the fixed point stays where it is.
TEST(FixedPoint, FoundAgainFromItselfItStays) {
  Setting s;
  FixedPoint point(s.base, s.sites, &s.pictures);
  std::string err;
  ASSERT_TRUE(point.Prepare(&err)) << err;
  Trial trial, again;
  size_t total = 0, total_again = 0, rounds = 0;
  ASSERT_TRUE(
      FindFixedPoint(&point, kMinSpareCodes, &trial, &total, &rounds, &err))
      << err;
  ASSERT_TRUE(
      FindFixedPoint(&point, total, &again, &total_again, &rounds, &err))
      << err;
  EXPECT_EQ(total_again, total);
  EXPECT_EQ(again.codes, trial.codes);
  EXPECT_EQ(rounds, 1u);
}

// Few spare codes are a few, or a 32nd of the text's codes; one more is
// padding.
TEST(FixedPoint, FewSpareIsAFewOrAShare) {
  const struct {
    size_t each;  // codes of each picture
    size_t total;
    bool few;
  } cases[] = {{100, 316, true},
               {100, 317, false},
               {1000, 3096, true},
               {1000, 3097, false},
               {1000, 3016, true}};
  for (const auto& c : cases) {
    Trial trial;
    trial.codes.fill(std::string(c.each, 'W'));
    EXPECT_EQ(FewSpare(c.total, trial), c.few) << c.total;
  }
}

// Before any fit, the pictures are guessed a third of the codes each, at
// least 100; after one, each keeps its share of the codes.
TEST(FixedPoint, TheProbeIsGuessedFromTheShares) {
  const Trial none;
  EXPECT_EQ(ProbeGuess(none, 77, 32),
            (std::array<size_t, kPictures>{77, 177, 277}));
  EXPECT_EQ(ProbeGuess(none, 77, 902),
            (std::array<size_t, kPictures>{77, 377, 677}));
  Trial fitted;
  fitted.codes = {std::string(100, 'W'), std::string(300, 'W'),
                  std::string(100, 'W')};
  EXPECT_EQ(ProbeGuess(fitted, 77, 1002),
            (std::array<size_t, kPictures>{77, 277, 877}));
}

// Drawings that are pictures already keep their cells: the least text on
// them ends on the last row of every one.
TEST(FixedPoint, TheLeastTextOnKeptCellsEndsOnEveryLastRow) {
  Setting s;
  FixedPoint point(s.base, s.sites, &s.pictures);
  std::string err;
  ASSERT_TRUE(point.Prepare(&err)) << err;
  Trial trial;
  size_t total = 0, rounds = 0;
  ASSERT_TRUE(
      FindFixedPoint(&point, kMinSpareCodes, &trial, &total, &rounds, &err))
      << err;
  // The cells the fixed point settled on, kept.
  Setting kept;
  for (size_t k = 0; k < kPictures; ++k) {
    kept.pictures[k].drawing = DrawingOf(s.pictures[k].mask);
    kept.pictures[k].mask = s.pictures[k].mask;
  }
  FixedPoint on_cells(kept.base, kept.sites, &kept.pictures);
  ASSERT_TRUE(on_cells.Prepare(&err)) << err;
  Trial least;
  size_t least_total = 0;
  ASSERT_TRUE(LeastOnCells(&on_cells, kept.pictures)
                  .FromBelow(&least, &least_total, &rounds))
      << err;
  for (size_t k = 0; k < kPictures; ++k) {
    EXPECT_EQ(least.rows_unused[k], 0u) << k;
    EXPECT_EQ(least.chars_left[k], 0u) << k;
  }
  EXPECT_LE(least_total, total);
}

}  // namespace
}  // namespace portrait
