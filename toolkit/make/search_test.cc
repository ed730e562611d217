#include "make/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testdata/stream.h"

namespace portrait {
namespace {

Mask ParsedMask(const std::string& rows) {
  Mask mask;
  Failure read;
  EXPECT_TRUE(ParseMask(rows, "m.txt", &mask, &read)) << read.message;
  return mask;
}

// Every figure of `figures` as a target.
PictureTargets AllOf(const PictureFigures& figures) {
  PictureTargets targets;
  for (const FigureName& name : FigureNames())
    targets[name.figure] = figures[name.figure];
  targets.first_codes = figures.first_codes;
  targets.regular = figures.regular;
  return targets;
}

// The figures of `mask` poured with `stream`.
PictureFigures FiguresOfMask(const Stream& stream, const Mask& mask) {
  Fit fit;
  std::string err;
  EXPECT_TRUE(FitMask(stream, mask, &fit, &err)) << err;
  return FiguresOf(stream, fit.codes, 0);
}

// A drawing and another picture of its size, whose figures the search must
// meet exactly starting from the drawing.
struct Reachable {
  const char* what;
  std::string drawing;
  std::string other;
};

TEST(Search, MeetsReachableTargetsExactly) {
  const std::string head = " #\n###\n";
  const std::vector<Reachable> cases = {
      {"holes and a notch",
       head + "####################\n####################\n"
              "####################\n####################\n"
              "####################\n####################\n",
       head + "######## ###########\n######## ###########\n"
              "####################\n###   ##############\n"
              "####################\n  ################  \n"},
      {"a wider and a narrower row",
       head + "   ##############   \n  ################  \n"
              " ################## \n  ################  \n"
              "   ##############   \n     ##########     \n",
       head + "   ####  ########   \n #################  \n"
              "  ################## \n  ######## #######  \n"
              "    ############    \n    ############    \n"},
  };
  for (const Reachable& c : cases) {
    const Mask other = ParsedMask(c.other);
    size_t cells = 0;
    for (size_t r = 2; r < other.rows.size(); ++r)
      for (const portrait::Run& run : other.rows[r])
        cells += run.length;
    // The text ends three cells before the other picture's last.
    const Stream stream = MakeStream(3 + cells - 3);
    const PictureFigures want = FiguresOfMask(stream, other);
    // At the other picture's size, as the forge scales a drawing.
    const Drawing drawing = Scaled(DrawingOf(ParsedMask(c.drawing)),
                                   other.rows.size(), other.Width());
    Searched searched;
    std::string err;
    ASSERT_TRUE(SearchPicture(stream, 0, drawing, AllOf(want), SearchLimits(),
                              nullptr, &searched, &err))
        << c.what << ": " << err;
    EXPECT_EQ(searched.distance, 0u) << c.what;
    for (const FigureName& name : FigureNames())
      EXPECT_EQ(searched.figures[name.figure], want[name.figure])
          << c.what << ": " << name.key;
    EXPECT_GT(searched.departure.overlap, 50.0) << c.what;
    // The same inputs give the same picture.
    Searched again;
    ASSERT_TRUE(SearchPicture(stream, 0, drawing, AllOf(want), SearchLimits(),
                              nullptr, &again, &err));
    EXPECT_EQ(again.fit.codes, searched.fit.codes) << c.what;
  }
}

TEST(Search, UnreachableTargetsLeaveTheClosest) {
  const Mask mask = ParsedMask(" #\n###\n##########\n##########\n##########\n");
  const Stream stream = MakeStream(3 + 25);
  PictureTargets targets = AllOf(FiguresOfMask(stream, mask));
  // Thirty slots cannot stand in three rows of ten cells with a gap.
  targets[Figure::kSlotsOffered] = 30;
  targets[Figure::kSpaceCodes] = *targets[Figure::kSpaceCodes] + 3;
  SearchLimits limits;
  limits.steps = 20000;
  Searched searched;
  std::string err;
  ASSERT_TRUE(SearchPicture(stream, 0, DrawingOf(mask), targets, limits,
                            nullptr, &searched, &err))
      << err;
  EXPECT_GT(searched.distance, 0u);
  // What it reports is what its codes amount to.
  EXPECT_EQ(searched.figures.counts,
            FiguresOf(stream, searched.fit.codes, 0).counts);
}

// A drawing whose own cells meet its targets is the answer as it stands;
// one that differs from them in the directives' rows gets those rows back,
// and the cells that took are counted against it.
TEST(Search, KeepsTheDrawingsOwnCellsWhenTheyMeetTheTargets) {
  const std::string body = "##########\n##########\n##########\n";
  // The directives' rows as this stream lays them out.
  const Mask mask = ParsedMask(" #\n # #\n" + body);
  const Stream stream = MakeStream(3 + 25);
  const PictureTargets targets = AllOf(FiguresOfMask(stream, mask));
  struct Case {
    const char* drawing;
    size_t changed;
  };
  const std::vector<Case> cases = {{" #\n # #\n", 0}, {"##\n## #\n", 2}};
  for (const Case& c : cases) {
    const Drawing drawing = DrawingOf(ParsedMask(c.drawing + body));
    Searched searched;
    std::string err;
    ASSERT_TRUE(SearchPicture(stream, 0, drawing, targets, SearchLimits(),
                              nullptr, &searched, &err))
        << err;
    EXPECT_EQ(searched.distance, 0u) << c.drawing;
    EXPECT_EQ(MaskText(searched.mask), MaskText(mask)) << c.drawing;
    EXPECT_EQ(searched.departure.cells_changed, c.changed) << c.drawing;
    EXPECT_EQ(searched.departure.cells_changed,
              CellsChanged(searched.mask, drawing))
        << c.drawing;
  }
}

TEST(Search, DistanceCountsEveryTargetMissed) {
  PictureFigures got;
  got[Figure::kRows] = 10;
  got[Figure::kPrinted] = 100;
  got.first_codes = "#]!#]#]!";
  got.irregular = 2;
  PictureTargets targets;
  EXPECT_EQ(Distance(got, targets), 0u);
  // Where the picture begins is not its own cells' to change.
  targets[Figure::kFirstCode] = 438;
  EXPECT_EQ(Distance(got, targets), 0u);
  targets[Figure::kRows] = 12;
  targets[Figure::kPrinted] = 97;
  targets.first_codes = "$]!#]#]!";
  EXPECT_EQ(Distance(got, targets), 2u + 3u + 1u);
  targets.regular = true;
  EXPECT_EQ(Distance(got, targets), 2u + 3u + 1u + 2u);
  // A picture out of the regular form asked for: a regular one is one away.
  targets.regular = false;
  EXPECT_EQ(Distance(got, targets), 2u + 3u + 1u);
  got.irregular = 0;
  got.regular = true;
  EXPECT_EQ(Distance(got, targets), 2u + 3u + 1u + 1u);
}

// Each first code that differs is one away, and so is each code one of
// the two runs of first codes has and the other has not.
TEST(Search, DistanceCountsFirstCodesOfEitherLength) {
  PictureTargets targets;
  targets.first_codes = "#]!#]#]!";
  const struct {
    const char* got;
    size_t distance;
  } cases[] = {
      {"#]!#]#]!", 0},   {"$]!#]#]!", 1}, {"#]!#]#]", 1},
      {"#]!#]#]!!!", 2}, {"$]!", 1 + 5},  {"", 8},
  };
  for (const auto& c : cases) {
    PictureFigures got;
    got.first_codes = c.got;
    EXPECT_EQ(Distance(got, targets), c.distance) << c.got;
  }
}

TEST(Search, StartsFromTheDirectivesAndTheSlotsAskedFor) {
  const Drawing drawing =
      DrawingOf(ParsedMask("####################\n####################\n"
                           "####################\n####################\n"));
  PictureTargets targets;
  targets.first_codes = "%]!#]#]!";  // 3 spaces, 1; 1 space, 1, 1 space, 1
  targets[Figure::kSlotsOffered] = 4 + 30;
  const Mask start = StartingMask(drawing, targets, true);
  ASSERT_EQ(start.rows.size(), 4u);
  EXPECT_EQ(start.rows[0].size(), 1u);
  EXPECT_EQ(start.rows[0][0].column, 3u);
  ASSERT_EQ(start.rows[1].size(), 2u);
  EXPECT_EQ(start.rows[1][0].column, 1u);
  EXPECT_EQ(start.rows[1][1].column, 3u);
  EXPECT_EQ(start.Cells(), 34u);
  // What is taken away is taken from the edges, row by row.
  EXPECT_EQ(start.rows[2].size(), 1u);
  EXPECT_EQ(start.rows[3].size(), 1u);
}

}  // namespace
}  // namespace portrait
