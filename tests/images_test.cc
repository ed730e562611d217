// From images to a portrait, as a user meets it: the mask command, the
// forge on PNG and JPEG drawings, the preview, and the clear refusal of
// files that are not images the tool can read.
#include "testdata/images.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "check/checker.h"
#include "closure.h"
#include "drawing/mask.h"
#include "drawing/picture_box.h"
#include "images/drawing_file.h"
#include "images/image_file.h"
#include "images/preview.h"
#include "model/interpreter.h"
#include "run.h"

namespace {

using namespace portrait_tests;
namespace fs = std::filesystem;
namespace td = portrait::testdata;

// A fresh folder for one test's files.
fs::path Dir(const std::string& name) {
  return FreshDir(fs::path(PORTRAIT_WORK_DIR) / "images" / name);
}

// Writes `image` as a PNG file at `path`; returns the path.
std::string WritePngFile(const portrait::Image& image, const fs::path& path) {
  std::string png, err;
  EXPECT_TRUE(portrait::EncodePng(image, &png, &err)) << err;
  Spit(path.string(), png);
  return path.string();
}

// Writes `image` as a JPEG file at `path`; returns the path.
std::string WriteJpegFile(const portrait::Image& image, const fs::path& path) {
  std::string jpeg;
  EXPECT_TRUE(td::EncodeJpeg(image, 90, &jpeg));
  Spit(path.string(), jpeg);
  return path.string();
}

// Files no verb can read as an image: each is refused with exit 2 by the
// mask command and by the forge, naming the file, and nothing is written.
TEST(ImageFiles, UnreadableImagesExitTwoNamingTheFile) {
  const fs::path dir = Dir("unreadable");
  std::string png, err;
  ASSERT_TRUE(portrait::EncodePng(td::SilhouetteWithAlpha(64, 48), &png, &err));
  std::string bad_crc = png;
  bad_crc[bad_crc.size() / 2] ^= 0x55;  // inside the image data
  std::string huge = png;
  // The IHDR's width, made 20000 with its checksum left: the claim is
  // refused before the checksum or the data are read, or by the checksum.
  huge.replace(16, 4, std::string("\0\0\x4e\x20", 4));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"text.png", "# a text, not an image\n"},
      {"empty.png", ""},
      {"truncated.png", png.substr(0, png.size() / 2)},
      {"checksum.png", bad_crc},
      {"huge.png", huge},
      {"gif.png", "GIF89a\x01\x00\x01\x00"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    Spit(path, c.bytes);
    const std::string out = (dir / "out.txt").string();
    const Ran mask =
        RunProgram({PORTRAIT_FORGE, "mask", path, "-o", out, "--width", "30"});
    EXPECT_EQ(mask.status, 2) << c.name << ": " << mask.err;
    EXPECT_NE(mask.err.find(path + ": "), std::string::npos)
        << c.name << ": " << mask.err;
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
  // The forge reads a text as a mask, and refuses the others the same way.
  for (const Case& c : cases) {
    if (std::string(c.name) == "text.png")
      continue;
    const std::string path = (dir / c.name).string();
    const Ran forge = RunProgram(
        {PORTRAIT_FORGE, "forge", "--stdout", "--source", PORTRAIT_SOURCE_FILE,
         "--c", path, "--cxx98", PORTRAIT_PICTURES_DIR "/heron.txt", "--cxx11",
         PORTRAIT_PICTURES_DIR "/glass.txt"});
    EXPECT_EQ(forge.status, 2) << c.name << ": " << forge.err;
    EXPECT_NE(forge.err.find(path + ":"), std::string::npos)
        << c.name << ": " << forge.err;
    EXPECT_EQ(forge.out, "") << c.name;
  }
}

// The mask command writes a mask of the size asked, and says what it found.
TEST(ImageFiles, MaskCommandWritesTheMaskOfTheSizeAsked) {
  const fs::path dir = Dir("mask");
  const std::string image =
      WritePngFile(td::SilhouetteWithAlpha(240, 180), dir / "alpha.png");
  const std::string out = (dir / "alpha.txt").string();
  const Ran ran =
      RunProgram({PORTRAIT_FORGE, "mask", image, "-o", out, "--width", "40"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(
      ran.err.find(image + ": a PNG image, 240 x 180 pixels, the opaque part"),
      std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find("% overlap with the drawing"), std::string::npos);
  portrait::Mask mask;
  std::string err;
  portrait::Failure read;
  ASSERT_TRUE(portrait::LoadMask(out, &mask, &read)) << read.message;
  EXPECT_EQ(mask.Width(), 40u);
  // The shape, trimmed, is 160 x 130 pixels (the shoulders' width, the
  // head's top to the shoulders' foot): 40 columns of cells twice as high
  // as wide take 17 rows, and 17 rows take 40 columns again, give or take
  // one for rounding.
  EXPECT_EQ(mask.rows.size(), 17u);
  const Ran by_rows =
      RunProgram({PORTRAIT_FORGE, "mask", image, "--rows", "17"});
  ASSERT_EQ(by_rows.status, 0) << by_rows.err;
  portrait::Mask again;
  ASSERT_TRUE(portrait::ParseMask(by_rows.out, "rows", &again, &read))
      << read.message;
  EXPECT_EQ(again.rows.size(), 17u);
  EXPECT_NEAR(static_cast<double>(again.Width()), 40.0, 1.0);
}

// Options the mask command cannot make a mask of: each refused with its
// reason, and nothing written.
TEST(ImageFiles, MaskCommandRefusesWhatItCannotMake) {
  const fs::path dir = Dir("refused");
  const std::string image =
      WritePngFile(td::SilhouetteWithAlpha(240, 180), dir / "alpha.png");
  const std::string out = (dir / "out.txt").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;
  } cases[] = {
      {{"--font-ratio", "nan"}, 2, "--font-ratio: takes a finite number"},
      // One message, not one of each check joined.
      {{"--font-ratio", "inf"},
       2,
       "portrait_forge: --font-ratio: takes a finite number from 0.1 to 10, "
       "not 'inf'\nrun"},
      {{"--coverage", "2"},
       2,
       "portrait_forge: --coverage: takes a finite number from 0.001 to 1, "
       "not '2'\nrun"},
      {{"--coverage", "nan"}, 2, "--coverage: takes a finite number"},
      {{"--width", "2001"},
       2,
       "--width: takes a whole number from 1 to 2000 in decimal, not '2001'"},
      {{"--width", "1"}, 1, image + ": the shape fills no cell at 1 x 1 cells"},
      {{"--rows", "2000", "--font-ratio", "0.1"},
       1,
       image + ": the mask would be 2000 x "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {PORTRAIT_FORGE, "mask", image, "-o", out};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, c.status) << c.args[0] << ": " << ran.err;
    EXPECT_NE(ran.err.find(c.said), std::string::npos)
        << c.args[0] << ": " << ran.err;
    EXPECT_FALSE(fs::exists(out)) << c.args[0];
  }
}

// Three images in, a source out: the checker passes it, and gcc and clang
// build it and every text it prints into programs that print what the
// model says: themselves in their own dialect, the others' pictures in
// the others.
TEST(ImageFiles, ThreeImagesForgeASourceThatCompilersProve) {
  const fs::path dir = Dir("forge");
  const std::string c =
      WritePngFile(td::SilhouetteWithAlpha(300, 240), dir / "alpha.png");
  const std::string cxx98 =
      WritePngFile(td::DarkShapeOnNoisyLight(320, 240), dir / "dark.png");
  const std::string cxx11 =
      WriteJpegFile(td::LightShapeOnDark(280, 280), dir / "light.jpg");
  const std::string source = (dir / "portrait.c").string();
  const fs::path masks = FreshDir(dir / "masks");
  const Ran forged =
      RunProgram({PORTRAIT_FORGE, "forge", "--source", PORTRAIT_SOURCE_FILE,
                  "-o", source, "--c", c, "--cxx98", cxx98, "--cxx11", cxx11,
                  "--write-masks", masks.string()});
  ASSERT_EQ(forged.status, 0) << forged.err;
  // The cells each image filled, written as text masks named like the
  // images, forge the same source again.
  const Ran again =
      RunProgram({PORTRAIT_FORGE, "forge", "-q", "--stdout", "--source",
                  PORTRAIT_SOURCE_FILE, "--c", (masks / "alpha.txt").string(),
                  "--cxx98", (masks / "dark.txt").string(), "--cxx11",
                  (masks / "light.txt").string()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, Slurp(source));
  for (const char* said :
       {": a PNG image, 300 x 240 pixels, the opaque part",
        ": a PNG image, 320 x 240 pixels, a dark shape on a light ground",
        ": a JPEG image, 280 x 280 pixels, a light shape on a dark ground",
        "% overlap between the picture and its drawing"})
    EXPECT_NE(forged.err.find(said), std::string::npos) << said << forged.err;
  const Ran checked = RunProgram({PORTRAIT_FORGE, "check", source});
  EXPECT_EQ(checked.status, 0) << checked.err;
  const std::string text = Slurp(source);
  portrait_tests::ExpectClosureWithGccAndClang(text);
}

// An outline holds the text only at a size far past what the program's
// buffer prints: the forge says so at once, exits 1 and writes nothing,
// instead of trying ever larger sizes.
TEST(ImageFiles, AnOutlineTooThinForTheBufferIsRefusedAtOnce) {
  const fs::path dir = Dir("outline");
  const std::string image =
      WritePngFile(td::SilhouetteWithAlpha(300, 240), dir / "alpha.png");
  const std::string source = (dir / "portrait.c").string();
  for (const char* thickness : {"1", "2"}) {
    const Ran forged =
        RunProgram({PORTRAIT_FORGE, "forge", "--source", PORTRAIT_SOURCE_FILE,
                    "-o", source, "--outline", thickness, "--c", image,
                    "--cxx98", image, "--cxx11", image});
    EXPECT_EQ(forged.status, 1) << thickness << forged.err;
    EXPECT_NE(forged.err.find("alpha.png: picture 1 would print more than "
                              "9998 characters at every size of the drawing "
                              "that holds the text"),
              std::string::npos)
        << thickness << forged.err;
    EXPECT_FALSE(fs::exists(source)) << thickness;
  }
}

// The preview command writes the PNG the renderer makes of the three
// printed pictures, on the background the pictures are for (dark unless
// asked), and says how large it is.
TEST(ImageFiles, PreviewWritesTheRenderedPictures) {
  const fs::path dir = Dir("preview");
  const std::string out = (dir / "preview.png").string();
  std::vector<portrait::PreviewPicture> pictures;
  for (const char* dialect : {"c", "c++98", "c++11"}) {
    portrait::PreviewPicture picture;
    picture.text = RunProgram({PORTRAIT_FORGE, "show", "--dialect", dialect,
                               PORTRAIT_SOURCE_FILE})
                       .out;
    for (const char* p = dialect; *p; ++p)
      picture.title += static_cast<char>(std::toupper(*p));
    pictures.push_back(picture);
  }
  const struct {
    std::vector<std::string> options;
    portrait::PreviewPalette palette;
  } kCases[] = {{{}, portrait::kDarkPalette},
                {{"--background", "light"}, portrait::kLightPalette}};
  for (const auto& c : kCases) {
    std::vector<std::string> args = {PORTRAIT_FORGE, "preview",
                                     PORTRAIT_SOURCE_FILE, "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Ran ran = RunProgram(args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.err.find(out + ": 2244 x 1020 pixels, cells of 7 x 15"),
              std::string::npos)
        << ran.err;
    portrait::Image written;
    std::string err;
    ASSERT_TRUE(portrait::LoadImage(out, &written, &err)) << err;
    portrait::Image rendered;
    portrait::PreviewGeometry geometry;
    portrait::PreviewStyle style;
    style.palette = c.palette;
    ASSERT_TRUE(
        portrait::RenderPreview(pictures, style, &rendered, &geometry, &err))
        << err;
    EXPECT_EQ(written.width, rendered.width);
    EXPECT_EQ(written.height, rendered.height);
    EXPECT_TRUE(written.pixels == rendered.pixels);
  }
}

// The preview the README and docs/images.md show is the one the command makes
// of the checked-in source and drawings now.
TEST(ImageFiles, TheCheckedInPreviewIsCurrent) {
  const fs::path dir = Dir("checked-in-preview");
  const std::string out = (dir / "preview.png").string();
  const std::string pictures = PORTRAIT_PICTURES_DIR;
  const Ran ran =
      RunProgram({PORTRAIT_FORGE, "preview", "-q", PORTRAIT_SOURCE_FILE, "-o",
                  out, "--drawings", pictures + "/kestrel.txt",
                  pictures + "/heron.txt", pictures + "/glass.txt"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  portrait::Image made, checked_in;
  std::string err;
  ASSERT_TRUE(portrait::LoadImage(out, &made, &err)) << err;
  ASSERT_TRUE(portrait::LoadImage(pictures + "/preview.png", &checked_in, &err))
      << err;
  EXPECT_EQ(made.width, checked_in.width);
  EXPECT_EQ(made.height, checked_in.height);
  EXPECT_TRUE(made.pixels == checked_in.pixels)
      << "pictures/preview.png is stale: make it again with the command "
         "docs/images.md gives";
}

// One meaning for each exit status across the verbs: an image read whose
// shape fills no cell, or a mask of no filled cell, exits 1 from each verb
// that takes drawings or masks, as a rule that cannot be met does; an image
// that cannot be read exits 2.
TEST(ImageFiles, AShapeThatFillsNoCellExitsOneFromEveryVerb) {
  const fs::path dir = Dir("no-cell");
  const std::string clear =
      WritePngFile(td::Blank(40, 30, 4, "clear"), dir / "clear.png");
  const std::string kestrel = PORTRAIT_PICTURES_DIR "/kestrel.txt";
  const std::string out = (dir / "out").string();
  const std::vector<std::string> verbs[] = {
      {"mask", clear, "-o", out},
      {"forge", "--source", PORTRAIT_SOURCE_FILE, "-o", out, "--c", clear},
      {"preview", PORTRAIT_SOURCE_FILE, "-o", out, "--drawings", kestrel, clear,
       kestrel},
  };
  for (const auto& verb : verbs) {
    std::vector<std::string> argv = {PORTRAIT_FORGE};
    argv.insert(argv.end(), verb.begin(), verb.end());
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, 1) << verb[0] << ": " << ran.err;
    EXPECT_NE(ran.err.find(clear + ": the shape fills no cell"),
              std::string::npos)
        << verb[0] << ": " << ran.err;
    EXPECT_FALSE(fs::exists(out)) << verb[0];
  }
  // A mask of no filled cell likewise: read, but nothing to draw.
  const std::string empty = (dir / "empty.txt").string();
  Spit(empty, "   \n\n");
  for (const auto& verb : std::vector<std::vector<std::string>>{
           {"forge", "--source", PORTRAIT_SOURCE_FILE, "-o", out, "--c", empty},
           {"preview", PORTRAIT_SOURCE_FILE, "-o", out, "--drawings", kestrel,
            empty, kestrel},
           {"fit", "--source", PORTRAIT_SOURCE_FILE, empty}}) {
    std::vector<std::string> argv = {PORTRAIT_FORGE};
    argv.insert(argv.end(), verb.begin(), verb.end());
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, 1) << verb[0] << ": " << ran.err;
    EXPECT_NE(ran.err.find(empty + ":1:1: the mask has no filled cell"),
              std::string::npos)
        << verb[0] << ": " << ran.err;
  }
  const Ran help = RunProgram({PORTRAIT_FORGE, "--help"});
  EXPECT_NE(help.out.find("Exit status: 0 done; 1 what was asked cannot be "
                          "made or does not hold"),
            std::string::npos)
      << help.out;
}

// -o - is standard output for each verb that writes a file, and no file
// named - is made; the mask's report comes once the mask is written, and
// never when it cannot be; an output that is the input is refused.
TEST(ImageFiles, OutputsGoWhereTheyAreNamed) {
  const fs::path dir = Dir("outputs");
  const std::string image =
      WritePngFile(td::SilhouetteWithAlpha(240, 180), dir / "alpha.png");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  const Ran mask =
      RunProgram({PORTRAIT_FORGE, "mask", image, "-o", "-", "--width", "40"});
  EXPECT_EQ(mask.status, 0) << mask.err;
  EXPECT_EQ(mask.out.find_first_not_of(" #\n"), std::string::npos);
  EXPECT_NE(mask.err.find("mask: 17 x 40 cells"), std::string::npos)
      << mask.err;
  const Ran preview = RunProgram(
      {PORTRAIT_FORGE, "preview", "-q", PORTRAIT_SOURCE_FILE, "-o", "-"});
  EXPECT_EQ(preview.status, 0) << preview.err;
  EXPECT_EQ(preview.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const Ran forge = RunProgram({PORTRAIT_FORGE, "forge", "-q", "--source",
                                PORTRAIT_SOURCE_FILE, "-o", "-", "--c", image,
                                "--cxx98", PORTRAIT_PICTURES_DIR "/heron.txt",
                                "--cxx11", PORTRAIT_PICTURES_DIR "/glass.txt"});
  EXPECT_EQ(forge.status, 0) << forge.err;
  EXPECT_EQ(forge.out.substr(0, 18), "#include<stdio.h>\n");
  EXPECT_FALSE(fs::exists(dir / "-"));
  fs::current_path(cwd);
  // Lost standard output fails the mask too.
  for (Stdout mode : {Stdout::kDevFull, Stdout::kClosed}) {
    const Ran lost = RunProgram({PORTRAIT_FORGE, "mask", image}, mode);
    EXPECT_EQ(lost.status, 2);
    EXPECT_NE(lost.err.find("cannot write to standard output"),
              std::string::npos);
  }
  const std::string before = Slurp(image);
  for (const std::string& to : {(dir / "none" / "alpha.txt").string(), image}) {
    const Ran refused = RunProgram({PORTRAIT_FORGE, "mask", image, "-o", to});
    EXPECT_EQ(refused.status, 2) << to;
    EXPECT_EQ(refused.err.find("cells, "), std::string::npos) << refused.err;
    EXPECT_EQ(Slurp(image), before);
  }
}

}  // namespace

// Photographs become tone pictures that close, say how faithful they are
// and what background they are for; --shape and --dither are heard.
TEST(ImageFiles, PhotographsForgeTonePicturesThatCompilersProve) {
  const fs::path dir = Dir("photographs");
  const std::string a =
      WriteJpegFile(td::ShadedPortrait(320, 320), dir / "a.jpg");
  const std::string b = WritePngFile(td::Gradient(300, 240), dir / "b.png");
  const std::string c =
      WriteJpegFile(td::ShadedPortrait(240, 300), dir / "c.jpg");
  const std::string source = (dir / "portrait.c").string();
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> said;
  } kCases[] = {
      {{},
       {"a.jpg: a JPEG image, 320 x 320 pixels, a photograph, read for its "
        "tones: ink for "
        "its light parts on a dark background",
        "a.jpg: tone 0.", "the pictures are for a dark background"}},
      {{"--background", "light"},
       {"ink for its dark parts on a light background",
        "the pictures are for a light background"}},
      {{"--shape"},
       {"a.jpg: a JPEG image, 320 x 320 pixels, a light shape on a dark ground",
        "% overlap between the picture and its drawing"}},
      {{"--dither"}, {"a.jpg: --dither is not used for a photograph"}},
      {{"--json"},
       {"\"background\": \"dark\"", "\"read_as\": \"tone\"",
        "\"read\": \"a JPEG image, 320 x 320 pixels, a photograph",
        "\"tone\": 0."}},
  };
  for (const auto& k : kCases) {
    std::vector<std::string> args = {
        PORTRAIT_FORGE, "forge", "--source", PORTRAIT_SOURCE_FILE,
        "-o",           source,  "--c",      a,
        "--cxx98",      b,       "--cxx11",  c};
    args.insert(args.end(), k.options.begin(), k.options.end());
    const Ran forged = RunProgram(args);
    ASSERT_EQ(forged.status, 0) << forged.err;
    for (const std::string& said : k.said)
      EXPECT_NE(forged.err.find(said), std::string::npos) << said << "\n"
                                                          << forged.err;
    if (k.options.empty()) {
      EXPECT_EQ(RunProgram({PORTRAIT_FORGE, "check", source}).status, 0);
      portrait_tests::ExpectClosureWithGccAndClang(Slurp(source));
    }
  }
}

// The preview lays each drawing where the forge put it: under each printed
// picture, the drawing found has the box of the cells the forge wrote for
// it, and for a shape fills nearly the same cells, for a photograph read
// as a shape by the mean too.
TEST(ImageFiles, ThePreviewsDrawingLiesUnderTheCellsItMade) {
  const fs::path dir = Dir("under");
  const std::array<std::string, 3> images = {
      PORTRAIT_PICTURES_DIR "/shapes/star.png",
      WriteJpegFile(td::ShadedPortrait(300, 260), dir / "photo.jpg"),
      WritePngFile(td::DarkShapeOnNoisyLight(260, 240), dir / "dark.png")};
  for (const bool shape : {false, true}) {
    const fs::path masks = FreshDir(dir / "masks");
    const std::string source = (dir / "portrait.c").string();
    std::vector<std::string> args = {PORTRAIT_FORGE,
                                     "forge",
                                     "-q",
                                     "--source",
                                     PORTRAIT_SOURCE_FILE,
                                     "-o",
                                     source,
                                     "--c",
                                     images[0],
                                     "--cxx98",
                                     images[1],
                                     "--cxx11",
                                     images[2],
                                     "--threshold",
                                     "mean",
                                     "--write-masks",
                                     masks.string()};
    if (shape)
      args.push_back("--shape");
    const Ran forged = RunProgram(args);
    ASSERT_EQ(forged.status, 0) << forged.err;
    portrait::ShapeOptions options;
    options.threshold = portrait::ThresholdKind::kMean;
    if (shape)
      options.read_as = portrait::ReadAs::kShape;
    const char* dialects[] = {"c", "c++98", "c++11"};
    for (size_t k = 0; k < 3; ++k) {
      const std::string printed =
          RunProgram({PORTRAIT_FORGE, "show", "--dialect", dialects[k], source})
              .out;
      portrait::Drawing drawing;
      std::string note, err;
      portrait::Failure read;
      ASSERT_TRUE(
          portrait::LoadDrawing(images[k], options, &drawing, &note, &read))
          << read.message;
      const portrait::Drawing under = portrait::DrawingUnder(
          drawing,
          portrait::BoxOfPrinted(printed.substr(0, printed.size() - 1)));
      portrait::Mask written;
      const std::string name = fs::path(images[k]).stem().string() + ".txt";
      ASSERT_TRUE(
          portrait::LoadTextMask((masks / name).string(), &written, &read))
          << read.message;
      EXPECT_EQ(under.rows, written.rows.size()) << name;
      // A cell at a row's end that the text could not take is not printed,
      // and a token outside the literal, which no row breaks, may reach a
      // few cells past the last.
      EXPECT_NEAR(static_cast<double>(under.columns),
                  static_cast<double>(written.Width()),
                  std::max(1.0, static_cast<double>(written.Width()) / 40))
          << name;
      if (!drawing.rule.tone) {
        EXPECT_GE(portrait::Overlap(written, under), 90) << name;
      }
    }
  }
}

// A drawing's own options after a colon apply to it alone; a word the
// forge does not know is refused; a file whose name holds a colon is read
// as named.
TEST(ImageFiles, EachDrawingTakesOptionsOfItsOwn) {
  const fs::path dir = Dir("own");
  const std::string alpha =
      WritePngFile(td::SilhouetteWithAlpha(240, 180), dir / "alpha.png");
  const std::string dark =
      WritePngFile(td::DarkShapeOnNoisyLight(240, 180), dir / "dark.png");
  const std::string colon =
      WritePngFile(td::LightShapeOnDark(200, 200), dir / "a:b.png");
  const struct {
    std::vector<std::string> drawings;
    int status;
    std::vector<std::string> said;
  } kCases[] = {
      {{dark + ":invert", dark, colon},
       0,
       {"dark.png: a PNG image, 240 x 180 pixels, a light shape on a dark "
        "ground, threshold",
        "(otsu), inverted\n" + dark +
            ": a PNG image, 240 x 180 pixels, a "
            "dark shape on a light ground",
        "a:b.png: a PNG image, 200 x 200 pixels, a light shape"}},
      {{alpha + ":brightness,threshold=100", alpha, dark},
       0,
       {"alpha.png: a PNG image, 240 x 180 pixels, a dark shape on a light "
        "ground, threshold 100 of 255",
        "alpha.png: a PNG image, 240 x 180 pixels, the opaque part"}},
      {{dark + ":wobble", dark, dark},
       2,
       {"--c " + dark + ":wobble: 'wobble' is not an option of a drawing"}},
      {{dark, dark + ":outline=500", dark},
       2,
       {"--cxx98 " + dark +
        ":outline=500: outline takes a whole number from 1 to 100 in decimal, "
        "not '500'"}},
  };
  for (const auto& c : kCases) {
    const Ran ran = RunProgram(
        {PORTRAIT_FORGE, "forge", "--source", PORTRAIT_SOURCE_FILE, "--c",
         c.drawings[0], "--cxx98", c.drawings[1], "--cxx11", c.drawings[2]});
    EXPECT_EQ(ran.status, c.status) << ran.err;
    for (const std::string& said : c.said)
      EXPECT_NE(ran.err.find(said), std::string::npos) << said << "\n"
                                                       << ran.err;
  }
}

// Every command of docs/gallery.md, run as the page gives it (in a folder
// of its own), makes the pictures the page shows, pixel for pixel.
TEST(ImageFiles, TheGalleryIsWhatItsCommandsMake) {
  const fs::path dir = Dir("gallery");
  const std::string root = fs::path(PORTRAIT_PICTURES_DIR).parent_path();
  const std::string page = Slurp(root + "/docs/gallery.md");
  size_t blocks = 0;
  for (size_t at = page.find("```sh\n"); at != std::string::npos;
       at = page.find("```sh\n", at + 1)) {
    const size_t begin = at + 6, end = page.find("```", begin);
    std::string script = page.substr(begin, end - begin);
    // The forge as built, and the pictures written where the test looks.
    for (size_t p;
         (p = script.find("./build/portrait_forge")) != std::string::npos;)
      script.replace(p, 22, PORTRAIT_FORGE);
    std::vector<std::string> made;
    for (size_t p = script.find("-o docs/gallery/"); p != std::string::npos;
         p = script.find("-o docs/gallery/", p)) {
      const size_t name = p + 16, stop = script.find(' ', name);
      made.push_back(script.substr(name, stop - name));
      script.replace(p + 3, 13, dir.string() + "/");
    }
    // Run in a folder of the test's own, the pictures named from the root.
    for (size_t p = script.find("=pictures/"); p != std::string::npos;
         p = script.find("=pictures/", p + root.size() + 2))
      script.replace(p + 1, 0, root + "/");
    const Ran ran =
        RunProgram({"/bin/sh", "-ec", "cd '" + dir.string() + "'\n" + script});
    ASSERT_EQ(ran.status, 0) << script << ran.err;
    for (const std::string& name : made) {
      portrait::Image checked_in, now;
      std::string err;
      ASSERT_TRUE(portrait::LoadImage(root + "/docs/gallery/" + name,
                                      &checked_in, &err))
          << err;
      ASSERT_TRUE(portrait::LoadImage((dir / name).string(), &now, &err))
          << err;
      EXPECT_TRUE(now.pixels == checked_in.pixels)
          << "docs/gallery/" << name
          << " is stale: make it again with the commands docs/gallery.md gives";
    }
    ++blocks;
  }
  EXPECT_GE(blocks, 3u);
}
