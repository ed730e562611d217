// The forge at the sizes a user asks for: --rows and --width pad the text
// until the pictures have them, --caption sets the caption, and each
// refusal names its option and its limit and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "closure.h"
#include "images/image_file.h"
#include "run.h"

namespace {

using namespace portrait_tests;
namespace fs = std::filesystem;

fs::path Dir(const std::string& name) {
  return FreshDir(fs::path(PORTRAIT_WORK_DIR) / "sizes" / name);
}

// The figures `stats --json` gives of the source at `path`.
nlohmann::json Stats(const std::string& path) {
  const Ran stats = RunProgram({PORTRAIT_FORGE, "stats", "--json", path});
  EXPECT_EQ(stats.status, 0) << stats.err;
  return nlohmann::json::parse(stats.out, nullptr, false);
}

// The most of one figure over the three pictures.
size_t Most(const nlohmann::json& stats, const char* figure) {
  size_t most = 0;
  for (const auto& picture : stats["pictures"])
    most = std::max(most, picture[figure].get<size_t>());
  return most;
}

// The forge from the checked-in source and drawings, with `options`,
// writing to `out`.
Ran Forge(const std::string& out, const std::vector<std::string>& options) {
  const std::string pictures = PORTRAIT_PICTURES_DIR;
  std::vector<std::string> argv = {PORTRAIT_FORGE, "forge",
                                   "--source",     PORTRAIT_SOURCE_FILE,
                                   "-o",           out,
                                   "--c",          pictures + "/kestrel.txt",
                                   "--cxx98",      pictures + "/heron.txt",
                                   "--cxx11",      pictures + "/glass.txt"};
  argv.insert(argv.end(), options.begin(), options.end());
  return RunProgram(argv);
}

// The tallest picture gets the rows asked and the widest the columns; every
// picture is whole, the caption is the one given, and the padded source
// proves itself with gcc and clang.
TEST(Sizes, TheForgeMakesTheSizeAsked) {
  const fs::path dir = Dir("asked");
  const std::string natural = (dir / "natural.c").string();
  ASSERT_EQ(Forge(natural, {"-q"}).status, 0);
  const size_t rows = Most(Stats(natural), "rows");
  const size_t widest = Most(Stats(natural), "widest_row");
  struct Case {
    std::vector<std::string> options;
    const char* figure;
    size_t wanted;
  };
  const Case cases[] = {
      {{"--rows", std::to_string(rows + 9)}, "rows", rows + 9},
      {{"--width", std::to_string(widest + 12), "--caption", "Three birds"},
       "widest_row",
       widest + 12},
  };
  for (const Case& c : cases) {
    const std::string out = (dir / "sized.c").string();
    const Ran forged = Forge(out, c.options);
    ASSERT_EQ(forged.status, 0) << c.options[0] << forged.err;
    EXPECT_EQ(forged.err.find("warning"), std::string::npos) << forged.err;
    const nlohmann::json stats = Stats(out);
    EXPECT_EQ(Most(stats, c.figure), c.wanted) << c.options[0];
    EXPECT_GT(stats["pictures"][0]["rows"].get<size_t>(),
              Stats(natural)["pictures"][0]["rows"].get<size_t>())
        << c.options[0];
    const Ran checked = RunProgram({PORTRAIT_FORGE, "check", out});
    EXPECT_EQ(checked.status, 0) << checked.err;
    // A source forged from the printed text keeps the caption, not the
    // padding before it.
    const std::string printed = (dir / "printed.c").string();
    Spit(printed,
         RunProgram({PORTRAIT_FORGE, "show", "--dialect", "c++11", out}).out);
    const std::string again = (dir / "again.c").string();
    const std::string pictures = PORTRAIT_PICTURES_DIR;
    const Ran reforged = RunProgram(
        {PORTRAIT_FORGE, "forge", "-q", "--source", printed, "-o", again, "--c",
         pictures + "/kestrel.txt", "--cxx98", pictures + "/heron.txt",
         "--cxx11", pictures + "/glass.txt"});
    ASSERT_EQ(reforged.status, 0) << reforged.err;
    // The caption as long as it was: the padding before it was not read as
    // part of it.
    const nlohmann::json parts = Stats(out)["parts"]["caption"];
    const nlohmann::json parts_again = Stats(again)["parts"]["caption"];
    const size_t caption = c.options.size() > 2 ? 10 : 23;
    EXPECT_EQ(parts[1].get<size_t>() - parts[0].get<size_t>(), caption);
    EXPECT_EQ(parts_again[1].get<size_t>() - parts_again[0].get<size_t>(),
              caption)
        << c.options[0];
  }
  const std::string text = Slurp((dir / "sized.c").string());
  portrait_tests::ExpectClosureWithGccAndClang(text);
}

// Targets that set a picture's size larger than the text fills pad the
// text until it fills that picture, rather than leaving it half empty.
TEST(Sizes, TargetsLargerThanTheTextArePadded) {
  const fs::path dir = Dir("targets");
  const std::string targets = (dir / "targets.json").string();
  Spit(targets,
       R"({"pictures": [{"picture": 1, "rows": 60, "widest_row": 120}]})");
  const std::string out = (dir / "out.c").string();
  const Ran forged = Forge(out, {"--targets", targets});
  ASSERT_EQ(forged.status, 0) << forged.err;
  EXPECT_EQ(forged.err.find("warning"), std::string::npos) << forged.err;
  const std::string said = "kestrel.txt: ";
  const size_t at = forged.err.find(said + "60 x 120 cells");
  ASSERT_NE(at, std::string::npos) << forged.err;
  const size_t overlap = forged.err.find(said, at + 1);
  ASSERT_NE(overlap, std::string::npos) << forged.err;
  EXPECT_GE(std::stod(forged.err.substr(overlap + said.size())), 85.0)
      << forged.err;
  const nlohmann::json stats = Stats(out);
  EXPECT_EQ(stats["pictures"][0]["rows"], 60);
  EXPECT_EQ(stats["pictures"][0]["widest_row"], 120);
}

// The preview of three images at twice their natural rows that the README
// shows is what the commands of docs/sizes.md make of the checked-in
// shapes.
TEST(Sizes, TheSizesPreviewIsCurrent) {
  const fs::path dir = Dir("preview");
  const std::string shapes = PORTRAIT_PICTURES_DIR "/shapes/";
  const std::string source = (dir / "big.c").string();
  const Ran forged = RunProgram(
      {PORTRAIT_FORGE, "forge", "-q", "--source", PORTRAIT_SOURCE_FILE, "-o",
       source, "--c", shapes + "star.png", "--cxx98", shapes + "goblet.png",
       "--cxx11", shapes + "person.png", "--rows", "70"});
  ASSERT_EQ(forged.status, 0) << forged.err;
  const std::string out = (dir / "sizes.png").string();
  const Ran ran = RunProgram({PORTRAIT_FORGE, "preview", "-q", source, "-o",
                              out, "--drawings", shapes + "star.png",
                              shapes + "goblet.png", shapes + "person.png"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  portrait::Image made, checked_in;
  std::string err;
  ASSERT_TRUE(portrait::LoadImage(out, &made, &err)) << err;
  ASSERT_TRUE(portrait::LoadImage(PORTRAIT_PICTURES_DIR "/../docs/sizes.png",
                                  &checked_in, &err))
      << err;
  EXPECT_EQ(made.width, checked_in.width);
  EXPECT_EQ(made.height, checked_in.height);
  EXPECT_TRUE(made.pixels == checked_in.pixels)
      << "docs/sizes.png is stale: make it again with the commands "
         "docs/sizes.md gives";
}

// Every refusal names the option and its limit, exits 2 for a value the
// option cannot take and 1 for a size the text cannot reach, and writes
// nothing.
TEST(Sizes, RefusalsNameTheOptionAndTheLimit) {
  const fs::path dir = Dir("refused");
  const std::string targets = (dir / "targets.json").string();
  Spit(targets, R"({"pictures": [{"picture": 1, "rows": 60}]})");
  const std::string length = (dir / "length.json").string();
  Spit(length, R"({"compacted": 1773})");
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {{"--rows", "0"},
       2,
       "--rows: takes a whole number from 1 to 4999 in decimal, not '0'"},
      {{"--rows", "-4"},
       2,
       "--rows: takes a whole number from 1 to 4999 in decimal, not '-4'"},
      {{"--rows", "0100"}, 1, "--rows 100: "},
      {{"--rows", "0x56"},
       2,
       "--rows: takes a whole number from 1 to 4999 in decimal, not '0x56'"},
      {{"--rows", "many"},
       2,
       "--rows: takes a whole number from 1 to 4999 in decimal, not 'many'"},
      {{"--rows", "5000"},
       2,
       "--rows: takes a whole number from 1 to 4999 in decimal, not '5000'"},
      {{"--width", "0"},
       2,
       "--width: takes a whole number from 1 to 9998 in decimal, not '0'"},
      {{"--width", "9999"},
       2,
       "--width: takes a whole number from 1 to 9998 in decimal, not '9999'"},
      {{"--rows", "80", "--width", "120"}, 2, "--rows excludes --width"},
      {{"--rows", "80", "--targets", targets},
       2,
       "give picture 1 (c) its rows already; give one or the other"},
      {{"--rows", "80", "--targets", length},
       2,
       "fix the length of the text already"},
      {{"--rows", "10"},
       1,
       "--rows 10: the text needs 70 rows in picture 2 (c++98), the fewest "
       "it can take; the nearest size that can be reached is --rows 70"},
      {{"--rows", "400"},
       1,
       "--rows 400: the pictures would print more than 9998 characters, the "
       "most the program's buffer holds; the nearest size that can be "
       "reached is --rows 86"},
      {{"--caption", ""}, 2, "this one is empty"},
      {{"--caption", "   "}, 2, "this one is only spaces"},
      {{"--caption", "a\"b"}, 2, "a double quote cannot stand in the caption"},
      {{"--caption", "a\\b"}, 2, "a backslash cannot stand in the caption"},
      {{"--caption", "tab\there"}, 2, "the byte 9 cannot stand in the caption"},
      {{"--caption", "caf\xc3\xa9"}, 2, "the byte 195 cannot stand"},
      {{"--caption", "what??"}, 2, "two question marks side by side"},
  };
  for (const Case& c : cases) {
    const std::string out = (dir / "out.c").string();
    const Ran forged = Forge(out, c.options);
    EXPECT_EQ(forged.status, c.status) << c.options[1] << forged.err;
    EXPECT_NE(forged.err.find(c.said), std::string::npos) << c.said << "\n"
                                                          << forged.err;
    EXPECT_FALSE(fs::exists(out)) << c.options[1];
  }
  // The caption's limits are said whole.
  const Ran quote = Forge((dir / "out.c").string(), {"--caption", "\""});
  EXPECT_NE(quote.err.find("the characters 33 to 126 apart by spaces, without "
                           "a double quote, a backslash or two question "
                           "marks side by side"),
            std::string::npos)
      << quote.err;
}

}  // namespace
