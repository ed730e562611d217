#include "make/tone_forge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drawing/mask.h"
#include "drawing/tone.h"
#include "drawing/tone_figure.h"
#include "model/codes.h"
#include "model/file.h"
#include "testdata/fixture.h"
#include "testdata/images.h"

namespace portrait {
namespace {

namespace td = portrait::testdata;

Drawing ToneOf(const Image& image) {
  Drawing d;
  ShapeFound found;
  std::string err;
  EXPECT_TRUE(ToneDrawingOfImage(image, {.read_as = ReadAs::kTone}, 1024, &d,
                                 &found, &err))
      << err;
  return d;
}

// Three photographs close at the least price of a run that forges, the one
// below it does not, and the pictures fill the buffer as far as it goes:
// each prints within it, and within a twentieth of it.
TEST(ToneForge, ThreePhotographsCloseAtTheLeastPriceAndFillTheBuffer) {
  const std::array<Drawing, kPictures> drawings = {
      ToneOf(td::ShadedPortrait(300, 300)), ToneOf(td::Gradient(320, 240)),
      ToneOf(td::ShadedPortrait(200, 300))};
  const Base base{CheckedInParts(), CaptionOf(CheckedInParts())};
  Forged forged;
  Failure failure;
  uint32_t price = 0;
  ASSERT_TRUE(ForgeWithTones(base, drawings, {}, &forged, &failure, &price))
      << failure.message;
  const std::vector<uint32_t> ladder = RunPriceLadder();
  const auto rung = std::find(ladder.begin(), ladder.end(), price);
  ASSERT_NE(rung, ladder.end());
  ASSERT_NE(rung, ladder.begin());
  size_t largest = 0;
  for (size_t k = 0; k < kPictures; ++k) {
    EXPECT_LE(forged.layouts[k].text.size(), kOutputLimit);
    largest = std::max(largest, forged.layouts[k].text.size());
    EXPECT_GT(ToneFigure(forged.layouts[k].text, drawings[k],
                         forged.masks[k].Width()),
              0.8)
        << k;
  }
  EXPECT_GT(largest, kOutputLimit - kOutputLimit / 20);
  // The rung below does not close.
  Forged none;
  EXPECT_FALSE(
      ForgeSource(base, Priced(drawings, *(rung - 1)), {}, &none, &failure));
}

// The checked-in drawings.
std::array<Mask, kPictures> CheckedInMasks() {
  std::array<Mask, kPictures> masks;
  for (size_t k = 0; k < kPictures; ++k) {
    const std::string path =
        std::string(PORTRAIT_PICTURES "/") + kDrawingNames[k];
    std::string text, err;
    EXPECT_TRUE(ReadFile(path, &text, &err)) << err;
    Failure read;
    EXPECT_TRUE(ParseMask(text, path, &masks[k], &read)) << read.message;
  }
  return masks;
}

// A photograph beside two masks: the masks keep their shapes, the
// photograph its tones, and the rows asked are met.
TEST(ToneForge, APhotographBesideTwoMasksAndARowsAim) {
  std::array<Drawing, kPictures> drawings = DrawingsOf(CheckedInMasks());
  drawings[1] = ToneOf(td::ShadedPortrait(240, 240));
  ForgeAims aims;
  aims.rows = 90;
  Forged forged;
  Failure failure;
  ASSERT_TRUE(
      ForgeWithTones(Base{CheckedInParts(), CaptionOf(CheckedInParts())},
                     drawings, aims, &forged, &failure))
      << failure.message;
  size_t tallest = 0;
  for (size_t k = 0; k < kPictures; ++k)
    tallest = std::max(tallest, forged.masks[k].rows.size());
  EXPECT_EQ(tallest, 90u);
}

// A night: a dark ground of a little noise and a small bright moon, which
// asks for ink in a few cells only on a dark background.
Image Night(size_t w, size_t h) {
  Image image = td::Blank(w, h, 1, "night");
  td::Noise noise(3);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      const double dx = x - 0.7 * w, dy = y - 0.3 * h;
      image.pixels[y * w + x] = static_cast<uint8_t>(
          dx * dx + dy * dy < 0.01 * w * h ? 245 : 14 + noise.Within(2));
    }
  return image;
}

// So dark a photograph that no price holds the text within the buffer has
// its shades lifted until one does: it never makes the forge refuse.
TEST(ToneForge, ADarkPhotographIsLiftedRatherThanRefused) {
  const std::array<Drawing, kPictures> drawings = {
      ToneOf(Night(400, 300)), ToneOf(td::ShadedPortrait(300, 300)),
      ToneOf(Night(300, 400))};
  Forged forged;
  Failure failure;
  uint32_t price = 0;
  uint16_t lift = 0;
  ASSERT_TRUE(
      ForgeWithTones(Base{CheckedInParts(), CaptionOf(CheckedInParts())},
                     drawings, {}, &forged, &failure, &price, &lift))
      << failure.message;
  EXPECT_GT(lift, 0);
  EXPECT_FALSE(ForgeSource(Base{CheckedInParts(), CaptionOf(CheckedInParts())},
                           Priced(drawings, RunPriceLadder().back()), {},
                           &forged, &failure));
}

}  // namespace
}  // namespace portrait
