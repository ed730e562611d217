/*
 * Checks how shape options are read from text by two routes: command-line arguments, which go
 * through Parsed, and the PATH:WORDS form, which goes straight to DrawingSpec. Parsed builds a
 * fresh app and ShapeCli on each call, so no parse sees values left by another. Tables pair an
 * input with its exact refusal, an empty one meaning that the input must be read; further tests
 * then look at the values stored. One more test holds a number option to the table of limits, and
 * the table to the image layer's own bound.
 */
#include "command/shape_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "images/image_mask.h"
#include "make/option_limits.h"
#include "testdata/command.h"

namespace portrait {
namespace {

// The shape options read from `args`; `err` what CLI11 refused, if any.
ShapeOptions Parsed(std::vector<std::string> args, std::string* err) {
  CLI::App app;
  // The options write into this object during the parse, so it has to live until Resolved has been
  // called.
  ShapeCli cli;
  AddShapeOptions(&app, cli);
  std::reverse(args.begin(), args.end());  // CLI11 takes them from the back
  err->clear();
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    *err = e.what();
  }
  // Resolved counts on a threshold its validator has passed, so after a refusal it is not called
  // and default options go back. A caller that wants the values has to look at `err` first.
  return err->empty() ? cli.Resolved() : ShapeOptions{};
}

// The thresholds try both ends of the range and the values just past them: 0 and 255 are read, -1
// and 256 refused. The messages are compared whole, so a change of wording or of a bound in the
// table of limits has to be made here too.
TEST(ShapeOptions, EachIsReadOrRefusedInItsOwnWords) {
  const struct {
    std::vector<std::string> args;
    std::string refused;  // empty: read
  } cases[] = {
      {{"--threshold", "255"}, ""},
      {{"--threshold", "0"}, ""},
      {{"--threshold", "0100"}, ""},
      {{"--threshold", "256"},
       "--threshold: takes otsu, mean or a level from 0 to 255, not '256'"},
      {{"--threshold", "-1"},
       "--threshold: takes otsu, mean or a level from 0 to 255, not '-1'"},
      {{"--threshold", "Otsu"},
       "--threshold: takes otsu, mean or a level from 0 to 255, not 'Otsu'"},
      {{"--font-ratio", "0.25"}, ""},
      {{"--font-ratio", "0.5x"},
       "--font-ratio: takes a finite number from 0.1 to 10, not '0.5x'"},
      {{"--font-ratio", "inf"},
       "--font-ratio: takes a finite number from 0.1 to 10, not 'inf'"},
      {{"--coverage", "1"}, ""},
      {{"--coverage", "0"},
       "--coverage: takes a finite number from 0.001 to 1, not '0'"},
      {{"--outline", "0100"}, ""},
      {{"--outline", "101"},
       "--outline: takes a whole number from 1 to 100 in decimal, not '101'"},
      {{"--background", "grey"}, "--background: grey not in {dark,light}"},
      {{"--tone", "--shape"}, "--tone excludes --shape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    std::string err;
    // Only the message counts here; the values read are checked in the next test.
    static_cast<void>(Parsed(c.args, &err));
    EXPECT_EQ(err, c.refused);
  }
}

TEST(ShapeOptions, ReadAsTheyAreWritten) {
  std::string err;
  // The leading zero tells decimal from octal: 0100 has to give level 100, where an octal reading
  // would give 64.
  const ShapeOptions level = Parsed({"--threshold", "0100", "--invert"}, &err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(level.threshold, ThresholdKind::kLevel);
  EXPECT_EQ(level.level, 100);
  EXPECT_TRUE(level.invert);
  EXPECT_EQ(Parsed({"--threshold", "255"}, &err).level, 255);
  EXPECT_EQ(Parsed({"--threshold", "mean"}, &err).threshold,
            ThresholdKind::kMean);
  // With no arguments the parse still succeeds, and with neither --tone nor --shape given the
  // image's kind is left at kAuto.
  const ShapeOptions plain = Parsed({}, &err);
  EXPECT_EQ(plain.threshold, ThresholdKind::kOtsu);
  EXPECT_EQ(plain.read_as, ReadAs::kAuto);
  EXPECT_EQ(plain.background, Background::kDark);
  const ShapeOptions given = Parsed(
      {"--tone", "--background", "light", "--font-ratio", "0.25", "--coverage",
       "0.75", "--outline", "3", "--dither", "--brightness"},
      &err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(given.read_as, ReadAs::kTone);
  EXPECT_EQ(given.background, Background::kLight);
  // Exact comparison works because 0.25 and 0.75 have exact binary forms; a value such as 0.1
  // could differ by rounding.
  EXPECT_EQ(given.font_ratio, 0.25);
  EXPECT_EQ(given.coverage, 0.75);
  EXPECT_EQ(given.outline, 3u);
  EXPECT_TRUE(given.dither);
  EXPECT_TRUE(given.brightness);
  EXPECT_EQ(Parsed({"--shape"}, &err).read_as, ReadAs::kShape);
}

// A number option reads the table's bounds and says them in its help.
TEST(ShapeOptions, LimitedReadsTheTable) {
  CLI::App app;
  size_t rows = 0;
  // The transform rewrites the text before CLI11 converts it to a number, so 0100 arrives as 100
  // and not as octal 64.
  app.add_option("--rows", rows)->transform(Limited("forge", "--rows"));
  // Already back to front, the order in which CLI11 takes a vector: the value comes before its
  // option.
  std::vector<std::string> args = {"0100", "--rows"};
  app.parse(args);
  EXPECT_EQ(rows, 100u);
  EXPECT_NE(app.help().find("UINT in [1 - 4999]"), std::string::npos)
      << app.help();
  // The mask's sides are those the image layer holds a mask to.
  EXPECT_EQ(LimitOf("mask", "--rows").high, kMostMaskSide);
  EXPECT_EQ(LimitOf("mask", "--width").high, kMostMaskSide);
}

TEST(ShapeOptions, ADrawingsOwnOptions) {
  // The tail each refusal below ends with, after the part that names the faulty word or value. It
  // spells out the bounds of outline and coverage, so it changes with them.
  const std::string words =
      "; a drawing's own options are tone, shape, invert, dither, "
      "brightness, threshold=otsu|mean|0-255, outline=1-100 and "
      "coverage=0.001-1, apart by commas";
  // The path ends at the last colon, not the first: a:b.png:invert gives a:b.png. A colon with
  // nothing after it is refused as an empty word.
  const struct {
    std::string given;
    std::string path;
    std::string refused;  // empty: read
  } cases[] = {
      {"a.png", "a.png", ""},
      {"a.png:invert,threshold=120", "a.png", ""},
      {"dir/a.png:outline=3,coverage=0.25,dither,brightness,tone", "dir/a.png",
       ""},
      {"a.png:shape", "a.png", ""},
      {"a:b.png:invert", "a:b.png", ""},
      {"a.png:bogus", "",
       "--c a.png:bogus: 'bogus' is not an option of a drawing" + words},
      {"a.png:", "", "--c a.png:: '' is not an option of a drawing" + words},
      {"a.png:invert=1", "",
       "--c a.png:invert=1: 'invert=1' is not an option of a drawing" + words},
      {"a.png:threshold", "",
       "--c a.png:threshold: 'threshold' is not an option of a drawing" +
           words},
      {"a.png:threshold=", "",
       "--c a.png:threshold=: threshold takes otsu, mean or a level from 0 "
       "to 255, not ''" +
           words},
      {"a.png:threshold=256", "",
       "--c a.png:threshold=256: threshold takes otsu, mean or a level from "
       "0 to 255, not '256'" +
           words},
      {"a.png:outline=0", "",
       "--c a.png:outline=0: outline takes a whole number from 1 to 100 in "
       "decimal, not '0'" +
           words},
      {"a.png:coverage=2", "",
       "--c a.png:coverage=2: coverage takes a finite number from 0.001 to "
       "1, not '2'" +
           words},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::string path, err;
    ShapeOptions own;
    const bool read = DrawingSpec("--c", c.given, ShapeOptions{.outline = 7},
                                  &path, &own, &err);
    EXPECT_EQ(read, c.refused.empty());
    // After a refusal only the message is compared; what `path` and `own` then hold is not
    // checked.
    if (read)
      EXPECT_EQ(path, c.path);
    else
      EXPECT_EQ(err, c.refused);
  }
  std::string path, err;
  // Shared by the calls below on purpose: each must start again from the options passed to it, not
  // from what the call before left here.
  ShapeOptions own;
  ASSERT_TRUE(DrawingSpec("--c", "a.png:invert,threshold=0120,outline=3",
                          ShapeOptions{.dither = true}, &path, &own, &err));
  EXPECT_TRUE(own.invert);
  EXPECT_TRUE(own.dither);  // kept from every drawing's options
  EXPECT_EQ(own.threshold, ThresholdKind::kLevel);
  // Decimal here too: 0120 is 120, not octal 80.
  EXPECT_EQ(own.level, 120);
  EXPECT_EQ(own.outline, 3u);
  ASSERT_TRUE(DrawingSpec("--c", "a.png:coverage=0.25,tone,brightness",
                          ShapeOptions{}, &path, &own, &err));
  EXPECT_EQ(own.coverage, 0.25);
  EXPECT_EQ(own.read_as, ReadAs::kTone);
  EXPECT_TRUE(own.brightness);
  // The call before left dither on; it is off now because this one started from plain defaults.
  EXPECT_FALSE(own.dither);
  ASSERT_TRUE(
      DrawingSpec("--c", "a.png:dither", ShapeOptions{}, &path, &own, &err));
  EXPECT_TRUE(own.dither);
  // Likewise, the brightness set by the call before is gone.
  EXPECT_FALSE(own.brightness);
  ASSERT_TRUE(
      DrawingSpec("--c", "a.png:shape", ShapeOptions{}, &path, &own, &err));
  EXPECT_EQ(own.read_as, ReadAs::kShape);
  // A file whose name holds the colon is taken whole.
  const std::filesystem::path dir = FreshFolder("spec");
  const std::string odd = (dir / "x.png:invert").string();
  // The file has to exist before the call: otherwise the name would be split into x.png and the
  // word invert.
  WriteText(odd, "#\n");
  ASSERT_TRUE(DrawingSpec("--c", odd, ShapeOptions{}, &path, &own, &err));
  EXPECT_EQ(path, odd);
  // Shows that the end of the name was not also read as an option.
  EXPECT_FALSE(own.invert);
}

}  // namespace
}  // namespace portrait
