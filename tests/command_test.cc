// The command as a careless or hostile user meets it: every verb says when
// its output is lost, bounds hold, and every message names its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "check/checker.h"
#include "run.h"

namespace {

using namespace portrait_tests;
namespace fs = std::filesystem;

// A fresh folder for one test's files.
fs::path Dir(const std::string& name) {
  return FreshDir(fs::path(PORTRAIT_WORK_DIR) / "command" / name);
}

const std::string kMask = PORTRAIT_PICTURES_DIR "/heron.txt";

// Every verb that writes to standard output, with output that cannot be
// written: to a full device, or to a closed descriptor.
TEST(Command, NoVerbExitsZeroAfterLosingItsOutput) {
  const std::vector<std::vector<std::string>> verbs = {
      {"check", PORTRAIT_SOURCE_FILE},
      {"stats", PORTRAIT_SOURCE_FILE},
      {"stats", "--json", PORTRAIT_SOURCE_FILE},
      {"show", "--dialect", "c++98", PORTRAIT_SOURCE_FILE},
      {"fit", "--source", PORTRAIT_SOURCE_FILE, kMask},
      {"forge", "--stdout", "--source", PORTRAIT_SOURCE_FILE, "--c",
       PORTRAIT_PICTURES_DIR "/kestrel.txt", "--cxx98", kMask, "--cxx11",
       PORTRAIT_PICTURES_DIR "/glass.txt"},
  };
  for (const auto& verb : verbs) {
    std::vector<std::string> argv = {PORTRAIT_FORGE};
    argv.insert(argv.end(), verb.begin(), verb.end());
    for (Stdout mode : {Stdout::kDevFull, Stdout::kClosed}) {
      const Ran ran = RunProgram(argv, mode);
      EXPECT_EQ(ran.status, 2) << verb[0] << " " << static_cast<int>(mode);
      EXPECT_NE(ran.err.find("cannot write to standard output"),
                std::string::npos)
          << verb[0] << ": " << ran.err;
    }
    EXPECT_EQ(RunProgram(argv, Stdout::kDiscard).status, 0) << verb[0];
  }
}

// What the command says, and how it exits, for input it cannot take.
TEST(Command, Messages) {
  const fs::path dir = Dir("messages");
  const std::string source = Slurp(PORTRAIT_SOURCE_FILE);
  const std::string bom = (dir / "bom.c").string();
  Spit(bom, "\xEF\xBB\xBF" + source);
  const std::string comma = (dir / "comma.c").string();
  std::string with_comma = source;
  with_comma.replace(with_comma.find("o = o_;"), 7, "o = o_,");
  Spit(comma, with_comma);
  const std::string no_probe = (dir / "noprobe.c").string();
  std::string edited = source;
  edited.replace(edited.find("sizeof"), 6, "sizeOf");
  Spit(no_probe, edited);
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;  // part of standard error; empty: nothing said
  } cases[] = {
      {{"bogus"}, 2, "unknown command 'bogus'; the commands are forge"},
      {{"fit", "--codes", "-1", kMask}, 2, "--codes: Value -1 not in range"},
      {{"fit", "--codes", "18446744073709551615", kMask},
       2,
       "--codes: Value 18446744073709551615 not in range 0 to 29994"},
      {{"show", "--dialect", "c++14", PORTRAIT_SOURCE_FILE},
       2,
       "--dialect: c++14 not in {c,c++98,c++11}"},
      {{"check", "--against", "c++14=x", PORTRAIT_SOURCE_FILE},
       2,
       "DIALECT=FILE with DIALECT c, c++98 or c++11, not 'c++14=x'"},
      // Compilers skip a byte order mark, and so does the reader.
      {{"check", "-q", bom}, 0, ""},
      {{"check", no_probe},
       2,
       no_probe + ":21:1: the text of main holds no probe"},
      {{"--version"}, 0, ""},
      {{"check", dir.string()}, 2, dir.string() + ": Is a directory"},
      {{"check", "/dev/zero"}, 2, "/dev/zero: larger than 16 MiB"},
      // The forge names the place in the source it was given.
      {{"forge", "--stdout", "--source", comma},
       2,
       comma + ":29:9: `,` in the text of main: it cannot stand"},
      {{"forge", "-o", "", "--source", PORTRAIT_SOURCE_FILE},
       2,
       "cannot write to an empty path"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {PORTRAIT_FORGE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, c.status) << c.args[0] << "\n" << ran.err;
    if (c.said.empty())
      EXPECT_EQ(ran.err, "") << c.args[0];
    else
      EXPECT_NE(ran.err.find(c.said), std::string::npos)
          << c.args[0] << ": " << ran.err;
  }
}

// The verbs on a source with a rule broken: check says so; stats measures
// and show prints what the builds print. A picture past the program's
// buffer cannot be shown: no build prints it.
TEST(Command, VerbsAgreeOnASourceWithAFault) {
  const fs::path dir = Dir("fault");
  const std::string good = Slurp(PORTRAIT_SOURCE_FILE);
  portrait::Checked checked;
  portrait::Diagnostic why;
  ASSERT_TRUE(portrait::CheckSource(good, &checked, &why)) << why.message;
  // An empty row inside picture 1's literal: the program prints it, but
  // its printed text would not compile back. The space code after a
  // continued row's break becomes a second break.
  std::string empty_row = good;
  const std::vector<portrait::Step>& first = checked.layouts[0].steps;
  for (size_t k = 0; k + 1 < first.size(); ++k)
    if (first[k].replaced != 0 && portrait::IsSpaceCode(first[k + 1].value)) {
      empty_row[checked.program.compacted_at[first[k + 1].code]] = '!';
      break;
    }
  ASSERT_NE(empty_row, good);
  // Every space code of picture 2 at its widest: over 9998 characters.
  std::string wide = good;
  for (const portrait::Step& step : checked.layouts[1].steps)
    if (portrait::IsSpaceCode(checked.program.compacted[step.code]))
      wide[checked.program.compacted_at[step.code]] = '[';
  const struct {
    std::string text;
    std::vector<int> status;  // check, stats, show
  } cases[] = {{empty_row, {1, 0, 0}}, {wide, {1, 0, 1}}};
  for (const auto& c : cases) {
    const std::string file = (dir / "f.c").string();
    Spit(file, c.text);
    EXPECT_EQ(RunProgram({PORTRAIT_FORGE, "check", file}).status, c.status[0]);
    EXPECT_EQ(RunProgram({PORTRAIT_FORGE, "stats", file}).status, c.status[1]);
    const Ran shown =
        RunProgram({PORTRAIT_FORGE, "show", "--dialect", "c++98", file});
    EXPECT_EQ(shown.status, c.status[2]) << shown.err;
  }
}

// A printed text gives the forge what its source gives: the same program,
// whichever picture broke its caption over rows.
TEST(Command, ForgesFromAPrintedText) {
  const fs::path dir = Dir("printed");
  const std::string pictures = PORTRAIT_PICTURES_DIR;
  // The checked-in targets but the stored text's size: a printed text
  // spaces main as its picture does, and the forge keeps that spacing.
  nlohmann::json aims =
      nlohmann::json::parse(Slurp(pictures + "/targets.json"));
  aims.erase("stored");
  const std::string targets = (dir / "targets.json").string();
  Spit(targets, aims.dump());
  for (const char* dialect : {"c", "c++98", "c++11"}) {
    const std::string printed = (dir / "printed.c").string();
    Spit(printed, RunProgram({PORTRAIT_FORGE, "show", "--dialect", dialect,
                              PORTRAIT_SOURCE_FILE})
                      .out);
    const Ran forged = RunProgram({PORTRAIT_FORGE, "forge", "-q", "--stdout",
                                   "--source", printed, "--targets", targets,
                                   "--c", pictures + "/tuned/kestrel.txt",
                                   "--cxx98", pictures + "/tuned/heron.txt",
                                   "--cxx11", pictures + "/tuned/glass.txt"});
    ASSERT_EQ(forged.status, 0) << dialect << ": " << forged.err;
    const std::string again = (dir / "again.c").string();
    Spit(again, forged.out);
    // Same compacted text and figures as the checked-in source.
    const Ran a = RunProgram({PORTRAIT_FORGE, "stats", "--json", again});
    const Ran b =
        RunProgram({PORTRAIT_FORGE, "stats", "--json", PORTRAIT_SOURCE_FILE});
    const std::string from_compacted = "\"compacted\"";
    EXPECT_EQ(a.out.substr(a.out.find(from_compacted)),
              b.out.substr(b.out.find(from_compacted)))
        << dialect;
  }
}

}  // namespace
