#include "drawing/tone.h"

#include <gtest/gtest.h>

#include <string>

#include "testdata/images.h"

namespace portrait {
namespace {

namespace td = portrait::testdata;

// Photographs are told from shapes: continuous tones without a clear two
// levels, and no transparency.
TEST(Tone, PhotographsAreToldFromShapes) {
  const struct {
    Image image;
    bool photograph;
  } kCases[] = {
      {td::Gradient(120, 90), true},
      {td::ShadedPortrait(160, 160), true},
      {td::LightShapeOnDark(120, 120), false},
      {td::DarkShapeOnNoisyLight(160, 120), false},
      {td::SilhouetteWithAlpha(100, 100), false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(LooksLikePhotograph(c.image), c.photograph) << c.image.name;
  // Three flat colours are a drawing, not a photograph.
  Image flat = td::Blank(90, 30, 1, "flat");
  for (size_t i = 0; i < flat.pixels.size(); ++i)
    flat.pixels[i] = static_cast<uint8_t>((i % 90) / 30 * 100 + 20);
  EXPECT_FALSE(LooksLikePhotograph(flat));
}

// The tones are stretched to the full range of ink, and the background
// says which end takes it; no cell is blank, so the box is the image's.
TEST(Tone, TheBackgroundSetsWhichTonesTakeInk) {
  const Image image = td::ShadedPortrait(200, 200);
  for (const Background background : {Background::kDark, Background::kLight}) {
    Drawing d;
    ShapeFound found;
    std::string err;
    ASSERT_TRUE(ToneDrawingOfImage(image, {.background = background}, 100, &d,
                                   &found, &err))
        << err;
    EXPECT_TRUE(found.tone);
    EXPECT_TRUE(d.rule.tone);
    EXPECT_EQ(d.columns, 100u);
    EXPECT_EQ(d.rows, 50u);  // cells half as wide as high
    uint16_t least = kFullCover, most = 0;
    for (uint16_t c : d.coverage) {
      least = std::min(least, c);
      most = std::max(most, c);
    }
    EXPECT_GE(least, 1);
    EXPECT_GE(most, 950);
    EXPECT_LE(least, 50);
    // The lit head, light in the image, and the dark ground at the bottom.
    const uint16_t head = d.At(15, 45), ground = d.At(49, 2);
    if (background == Background::kDark)
      EXPECT_GT(head, ground + 500);
    else
      EXPECT_LT(head + 500, ground);
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// Read for its tones, an image with alpha is seen over the background:
// the colour under its transparent pixels changes nothing.
TEST(Tone, TransparentPixelsAskForNoInkWhateverTheirColour) {
  Image a = testdata::SilhouetteWithAlpha(120, 90);
  Image b = a;
  for (size_t i = 0; i < b.pixels.size(); i += 4)
    if (b.pixels[i + 3] == 0)
      b.pixels[i] = b.pixels[i + 1] = b.pixels[i + 2] = 255;
  for (const Background background : {Background::kDark, Background::kLight}) {
    const ShapeOptions options{.read_as = ReadAs::kTone,
                               .background = background};
    Drawing da, db;
    ShapeFound fa, fb;
    std::string err;
    ASSERT_TRUE(ToneDrawingOfImage(a, options, 100, &da, &fa, &err)) << err;
    ASSERT_TRUE(ToneDrawingOfImage(b, options, 100, &db, &fb, &err)) << err;
    EXPECT_EQ(da.coverage, db.coverage);
  }
}

}  // namespace
}  // namespace portrait
