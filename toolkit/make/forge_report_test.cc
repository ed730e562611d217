/*
 * Checks the wording and figures of the forge's report by two routes. The first test runs the
 * whole path: an image and a mask become drawings, ForgeWithTones forges them and gives back a
 * price and a lift, and ReportOf turns the result into the figures that the printed lines are
 * compared with. The other two tests forge nothing: one fills a ForgeReport by hand, the other
 * passes reading results and options straight to ReadingHints. A changed phrase in a line compared
 * here therefore fails a test even when the figures still hold.
 */
#include "make/forge_report.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/tone.h"
#include "make/tone_forge.h"
#include "model/codes.h"
#include "testdata/fixture.h"
#include "testdata/images.h"

namespace portrait {
namespace {

namespace td = portrait::testdata;

// A photograph and two shapes forged: the photograph's lines give its tone
// figure and price, the shapes' their overlap, each figure the one the
// report's figures hold, and the source's lines the background.
TEST(ForgeReport, SaysToneForAPhotographAndOverlapForAShape) {
  const Base base{CheckedInParts(), CaptionOf(CheckedInParts())};
  std::array<Drawing, kPictures> drawings;
  ShapeFound found;
  std::string err;
  ASSERT_TRUE(ToneDrawingOfImage(td::ShadedPortrait(200, 240),
                                 {.read_as = ReadAs::kTone}, 1024, &drawings[0],
                                 &found, &err))
      << err;
  Mask mask;
  Failure failure;
  ASSERT_TRUE(
      ParseMask(std::string(12, '#') + "\n", "bar.txt", &mask, &failure));
  // Both shapes share one drawing, so the lines of pictures 2 and 3 are both expected to start
  // with bar.txt.
  drawings[1] = drawings[2] = DrawingOf(mask);
  Forged forged;
  uint32_t price = 0;
  uint16_t lift = 0;
  ASSERT_TRUE(
      ForgeWithTones(base, drawings, {}, &forged, &failure, &price, &lift))
      << failure.message;
  // The lift is known only once the forge has run, so it is applied to the drawings here, before
  // they are measured against the pictures.
  const ForgeReport report =
      ReportOf(forged, Lifted(drawings, lift), price, lift, Background::kLight);
  const PictureReport& tone = report.pictures[0];
  EXPECT_TRUE(tone.tone);
  // The figure and the price start at 0 in PictureReport, so a value above 0 also shows that
  // ReportOf filled them in.
  EXPECT_GT(tone.tone_figure, 0);
  EXPECT_LE(tone.tone_figure, 1);
  EXPECT_GT(tone.run_price, 0);
  const std::vector<std::string> lines = PictureLines(report, 0);
  // Stops the test before lines[1] is read from too short a list.
  ASSERT_GE(lines.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the line open.
  EXPECT_EQ(lines[1].rfind(fmt::format("{}: tone {:.3f} between the picture's "
                                       "ink and the photograph, {} x {} cells",
                                       tone.drawing, tone.tone_figure,
                                       tone.cell_rows, tone.cell_columns),
                           0),
            0u)
      << lines[1];
  for (size_t k : {1, 2}) {
    const PictureReport& shape = report.pictures[k];
    EXPECT_FALSE(shape.tone);
    EXPECT_GT(shape.overlap, 0);
    EXPECT_EQ(PictureLines(report, k)[1],
              fmt::format("bar.txt: {:.1f}% overlap between the picture and "
                          "its drawing",
                          shape.overlap));
  }
  EXPECT_EQ(
      PictureLines(report, 1)[0].rfind("picture 2 (c++98): starts at ", 0), 0u);
  EXPECT_EQ(SourceLines(report).back(),
            "the pictures are for a light background");
}

// The hints of a picture: a lift only for a tone picture, a warning when
// the text ends before the mask, none otherwise.
TEST(ForgeReport, HintsALiftAndRowsTheTextLeft) {
  // Lift is in thousandths and printed as a percentage: 400 reads as 40%.
  const struct {
    const char* what;
    bool tone;
    uint16_t lift;
    size_t rows_unused;
    std::vector<std::string> hints;
  } cases[] = {
      {"a shape", false, 0, 0, {}},
      {"a tone picture, not lifted", true, 0, 0, {}},
      {"a lift on a shape is none", false, 400, 0, {}},
      {"a lifted tone picture",
       true,
       400,
       0,
       {"p.jpg: its shades lifted 40% of the way to full ink, so that a "
        "picture within the buffer holds the text"}},
      {"rows left",
       false,
       0,
       1,
       {"p.jpg: warning: the text ends 1 rows before the mask does: 7 cells "
        "of picture 2 (c++98) are left empty"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgeReport report;
    // The array counts from 0 and the text from 1, so index 1 is named picture 2 in the warning.
    PictureReport& p = report.pictures[1];
    p.drawing = "p.jpg";
    p.tone = c.tone;
    p.lift = c.lift;
    p.rows_unused = c.rows_unused;
    // Set in every case, including those with no rows unused, so cells left over must not bring
    // the warning by themselves.
    p.cells_left = 7;
    EXPECT_EQ(PictureHints(report, 1), c.hints);
  }
}

// A photograph's reading hints: --dither unused, mostly mid-tones; a
// shape has none, dithered or not.
TEST(ForgeReport, HintsHowAPhotographWasRead) {
  ShapeOptions dithered;
  dithered.dither = true;
  EXPECT_TRUE(ReadingHints("s.png", {}, dithered).empty());
  const std::vector<std::string> hints =
      ReadingHints("p.jpg", {.tone = true, .mid_tones = true}, dithered);
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0].rfind("p.jpg: --dither is not used for a photograph", 0),
            0u);
  EXPECT_EQ(hints[1], std::string("p.jpg: note: ") + kMidTonesHint);
  // Without the mid-tones flag and the dither option a photograph gets no hint, so each hint above
  // depends on its own condition.
  EXPECT_TRUE(ReadingHints("p.jpg", {.tone = true}, {}).empty());
}

}  // namespace
}  // namespace portrait
