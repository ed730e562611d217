// The three programs built from the one source text: what they print, that
// it compiles back into itself and into the other pictures, and how they
// exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "check/checker.h"
#include "check/enclosure.h"
#include "check/figures.h"
#include "make/forge.h"
#include "make/targets.h"
#include "make/targets_file.h"
#include "model/compaction.h"
#include "model/difference.h"
#include "model/interpreter.h"
#include "model/model.h"
#include "run.h"
#include "testdata/processes.h"

namespace {

using namespace portrait;
using namespace portrait_tests;
namespace fs = std::filesystem;

// Runs the three built programs and the forge command as child processes and holds their output,
// messages and exit status against the model library and the checked-in source, masks and targets.
// Index k runs from 0 to 2 in one order, C, C++98, C++11, through the deliverables, the masks and
// the pictures in JSON, while messages and the "picture" key count from 1. Printed keeps each
// program's output for the whole process, so most comparisons share one run. Tests that write
// files work in fresh directories under PORTRAIT_WORK_DIR, and those that need a compiler or an
// enclosure skip, or expect a refusal, where it is lacking.
struct Deliverable {
  const char* path;
  Dialect dialect;
  size_t rows;
  size_t width;  // of the widest row
};

// The order is fixed: Printed(1) is taken as the C++98 text and kDrawingNames is indexed
// alongside. Rows and widths also stand in targets.json, which FiguresMatchTheCompiledOutputs
// holds against the same outputs, so a picture of a new size changes both places.
const std::array<Deliverable, 3> kDeliverables = {{
    {PORTRAIT_C, Dialect::kC, 38, 103},
    {PORTRAIT_CXX98, Dialect::kCxx98, 62, 108},
    {PORTRAIT_CXX11, Dialect::kCxx11, 39, 93},
}};

// What each deliverable prints, run once for all tests.
const std::string& Printed(size_t k) {
  static std::array<std::string, 3> printed;
  // An empty string means "not run yet", so a program that printed nothing is run again at the
  // next call. The returned reference stays valid because the array is static and never resized.
  if (printed[k].empty())
    printed[k] = RunProgram({kDeliverables[k].path}).out;
  return printed[k];
}

// Splits at newlines and drops them. An empty row between two newlines is kept: "a\n\nb\n" gives
// "a", "" and "b", and an empty text gives no rows.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string::npos;
       from = nl + 1)
    rows.push_back(text.substr(from, nl - from));
  // Only a last row without a newline is left over here. After a final newline `from` equals the
  // size, so no empty extra row is added.
  if (from < text.size())
    rows.push_back(text.substr(from));
  return rows;
}

// Strips leading spaces only; a row of nothing but spaces becomes empty, where substr with npos
// would throw.
std::string Trimmed(const std::string& row) {
  const size_t first = row.find_first_not_of(' ');
  return first == std::string::npos ? "" : row.substr(first);
}

TEST(Deliverables, ModelPredictsEachBuildByteForByte) {
  const std::string source = Slurp(PORTRAIT_SOURCE_FILE);
  Program program;
  std::string err;
  Failure why;
  ASSERT_TRUE(LoadProgram(source, &program, &why)) << why.message;
  for (size_t k = 0; k < 3; ++k) {
    // A run of its own rather than Printed, since the exit status and standard error are wanted
    // too.
    const Ran ran = RunProgram({kDeliverables[k].path});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    Layout layout;
    ASSERT_TRUE(Predict(program, kDeliverables[k].dialect, &layout, &why))
        << why.message;
    // The model's text has no final newline and the program prints one, so it is added before
    // comparing. Comparing inside EXPECT_TRUE keeps a failure down to the first difference instead
    // of dumping two whole pictures.
    EXPECT_TRUE(ran.out == layout.text + "\n")
        << kDeliverables[k].path << ": "
        << FirstDifference(layout.text + "\n", ran.out, "model", "built");
  }
}

TEST(Deliverables, EveryPrintedTextHoldsTheSameCompactedText) {
  Program source, printed;
  std::string err;
  Failure why;
  ASSERT_TRUE(LoadProgram(Slurp(PORTRAIT_SOURCE_FILE), &source, &why))
      << why.message;
  // The same 1773 is expected of the regenerated source and of the stats table, so a change to the
  // source's text has to be carried to all three tests.
  EXPECT_EQ(source.compacted.size(), 1773u);
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_TRUE(LoadProgram(Printed(k), &printed, &why)) << why.message;
    // Only the compacted texts are compared, because the layouts differ from picture to picture.
    EXPECT_EQ(printed.compacted, source.compacted) << "picture " << k + 1;
  }
}

TEST(Deliverables, PrintedTextsHaveTheirShape) {
  for (size_t k = 0; k < 3; ++k) {
    const std::string& text = Printed(k);
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> rows = Rows(text);
    // Stops the test before rows[0] and rows[1] are read from a shorter list.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(Trimmed(rows[0]), "#include<stdio.h>");
    // Where raw strings exist, as in C++11, R"()" is one raw literal; where they do not, as in
    // C++98, R is the macro's parameter followed by the ordinary literal "()". So d differs
    // between the builds. #b gives the text as a string and the last b gives it as code.
    EXPECT_EQ(Trimmed(rows[1]), "#define q(R,b)#b,d[]=R\"()\";b");
    EXPECT_TRUE(text.ends_with("})\n")) << k;
    EXPECT_EQ(rows.size(), kDeliverables[k].rows) << k;
    // The final newline is cut off here and left out of the count against kOutputLimit below, as
    // the model's text does not have it either.
    EXPECT_EQ(WidestRow(text.substr(0, text.size() - 1)),
              kDeliverables[k].width);
    EXPECT_LE(text.size() - 1, kOutputLimit);
    for (const std::string& row : rows)
      EXPECT_NE(row.back(), ' ') << "row ends in spaces in picture " << k + 1;
  }
}

TEST(Deliverables, ExitStatusSaysWhetherTheTextWasWritten) {
  for (const Deliverable& d : kDeliverables) {
    EXPECT_EQ(RunProgram({d.path}).status, 0) << d.path;
    // /dev/full opens normally but every write to it fails with ENOSPC. Since stdio buffers, the
    // error may show only when the buffer is flushed, so a status taken from the print call alone
    // could still be 0.
    const Ran full = RunProgram({d.path}, Stdout::kDevFull);
    EXPECT_NE(full.status, 0) << d.path << " on /dev/full";
    EXPECT_EQ(full.err, "");
    // With no descriptor 1 the write fails as a bad descriptor, a different path to the same
    // nonzero status.
    EXPECT_NE(RunProgram({d.path}, Stdout::kClosed).status, 0)
        << d.path << " with standard output closed";
  }
}

// Every printed text compiled again, in every dialect and by every
// compiler at hand: tests/matrix_test.cc.

// The three checked-in drawings, or from `dir` under pictures/ the masks of
// the same names.
std::array<Mask, 3> CheckedInMasks(const std::string& dir = "") {
  // `dir` is joined straight to the file name, so it has to end in a slash, as "tuned/" does. The
  // masks come back in the order of kDrawingNames, which is that of kDeliverables.
  std::array<Mask, 3> masks;
  for (size_t k = 0; k < 3; ++k) {
    std::string err;
    Failure read;
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
    // in a function that returns one. After a failed load the test is marked failed but goes on.
    EXPECT_TRUE(LoadMask(
        std::string(PORTRAIT_PICTURES_DIR) + "/" + dir + kDrawingNames[k],
        &masks[k], &read))
        << read.message;
  }
  return masks;
}

// The figures the checked-in pictures aim at.
Targets CheckedInTargets() {
  Targets targets;
  std::string err;
  EXPECT_TRUE(LoadTargets(std::string(PORTRAIT_PICTURES_DIR) + "/targets.json",
                          &targets, &err))
      << err;
  return targets;
}

// Forges from `masks` on the checked-in source, with `targets` when given;
// false, with the reason in `err`, where the forge refuses.
bool ForgeFrom(const std::array<Mask, 3>& masks, const Targets* targets,
               Forged* forged, std::string* err) {
  const std::string source = Slurp(PORTRAIT_SOURCE_FILE);
  Base base;
  Failure why;
  // Trouble in reading the source or its caption fails the test here. The return value speaks only
  // of the forge itself, so a test that expects a refusal cannot pass because of an unreadable
  // source.
  EXPECT_TRUE(ReadSource(source, &base.source, &why)) << why.message;
  EXPECT_TRUE(ReadCaption(source, base.source, &base.caption, err)) << *err;
  ForgeAims aims;
  // The aims hold only a pointer, so the caller's targets have to live until ForgeSource returns;
  // null means no targets.
  aims.targets = targets;
  Failure failure;
  const bool made =
      ForgeSource(base, DrawingsOf(masks), aims, forged, &failure);
  *err = failure.message;
  // *err now holds the forge's message, whatever ReadCaption may have put there before.
  return made;
}

// Forges from `masks` with the checked-in targets.
Forged ForgeWithTargets(const std::array<Mask, 3>& masks) {
  const Targets targets = CheckedInTargets();
  Forged forged;
  std::string err;
  // A refusal is recorded as a failure and `forged` is returned as it stands, so the caller's own
  // comparisons may fail after it.
  EXPECT_TRUE(ForgeFrom(masks, &targets, &forged, &err)) << err;
  return forged;
}

// From the masks the search found, the forge writes the checked-in source
// again, every target met.
TEST(Forge, RegeneratesTheCheckedInSourceExactly) {
  const std::string source = Slurp(PORTRAIT_SOURCE_FILE);
  // The tuned masks are fed in as if they were drawings. They already fit the text, which is why
  // no cell may change below.
  const Forged forged = ForgeWithTargets(CheckedInMasks("tuned/"));
  EXPECT_EQ(forged.source, source);
  EXPECT_EQ(forged.spare, 2u);
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(forged.departures[k].cells_changed, 0u) << k;
  Source base;
  Failure why;
  ASSERT_TRUE(ReadSource(source, &base, &why)) << why.message;
  EXPECT_EQ(Compact(base.Stored()).size(), 1773u);
  // The stored text is longer than the compacted one above by 1958 - 1773 = 185 characters, which
  // compaction takes out.
  EXPECT_EQ(base.Stored().size(), 1958u);
}

// The search, from the drawings, finds those masks again, and the same
// source.
TEST(Forge, TheSearchFindsTheCheckedInMasksFromTheDrawings) {
  const Forged forged = ForgeWithTargets(CheckedInMasks());
  const std::array<Mask, 3> tuned = CheckedInMasks("tuned/");
  for (size_t k = 0; k < 3; ++k) {
    // Asks that picture k really was searched; equal masks alone would not show that.
    EXPECT_TRUE(forged.searched[k]) << k;
    EXPECT_EQ(MaskText(forged.masks[k]), MaskText(tuned[k])) << k;
  }
  EXPECT_EQ(forged.source, Slurp(PORTRAIT_SOURCE_FILE));
}

TEST(Forge, RefusesAPictureOverTheOutputLimit) {
  // Runs of five cells 50 columns apart: every character of text brings
  // more than ten blanks with it.
  std::string sparse = " #################\n ############################\n";
  // Each row is 1 + 16 * 5 + 15 * 50 = 831 columns wide and has 80 cells. The 1773 characters of
  // compacted text fill about 22 such rows, some 18,000 columns, far over the 9998 in the message.
  for (int row = 0; row < 40; ++row) {
    for (int run = 0; run < 16; ++run)
      sparse += std::string(run ? 50 : 1, ' ') + "#####";
    sparse += "\n";
  }
  // A solid block of 40 rows by 100 cells has room for the text and prints at most about 4,100
  // characters, so pictures 1 and 3 stay under the limit and the refusal has to name picture 2.
  std::string block;
  for (int row = 0; row < 40; ++row)
    block += " " + std::string(100, '#') + "\n";
  std::array<Mask, 3> masks;
  std::string err;
  Failure read;
  ASSERT_TRUE(ParseMask(block, "block.txt", &masks[0], &read)) << read.message;
  ASSERT_TRUE(ParseMask(sparse, "sparse.txt", &masks[1], &read))
      << read.message;
  masks[2] = masks[0];
  Forged forged;
  EXPECT_FALSE(ForgeFrom(masks, nullptr, &forged, &err));
  // rfind from position 0 is a prefix test: the message has to begin with the name that was given
  // to ParseMask.
  EXPECT_EQ(err.rfind("sparse.txt:", 0), 0u) << err;
  EXPECT_NE(err.find(": picture 2 would print "), std::string::npos) << err;
  EXPECT_NE(err.find("more than 9998"), std::string::npos) << err;
}

// Targets that leave the sizes to the drawings are met too: the codes each
// picture reads, with no rows asked for; or one figure of one picture, as
// the forge without targets made it, where the search moves the text and
// the pictures are searched again on the text it moved to.
TEST(Forge, MeetsTargetsThatLeaveTheSizesToTheDrawings) {
  const std::array<Mask, 3> drawings = CheckedInMasks();
  Forged plain;
  std::string err;
  ASSERT_TRUE(ForgeFrom(drawings, nullptr, &plain, &err)) << err;
  Checked checked;
  Failure why;
  ASSERT_TRUE(CheckSource(plain.source, &checked, &why)) << why.message;
  // Measured on a source forged without targets, so the figures asked for below are known to be
  // reachable from these drawings.
  const Figures made = Measure(checked);
  // k counts from 0 here but "picture" in the JSON counts from 1, so figure(1, ...) belongs with
  // "picture": 2.
  auto figure = [&made](size_t k, Figure f) {
    return std::to_string(made.pictures[k][f]);
  };
  const std::vector<std::string> cases = {
      R"({"pictures": [{"picture": 1, "codes_read": 361},
          {"picture": 2, "codes_read": 604},
          {"picture": 3, "codes_read": 334}]})",
      R"({"pictures": [{"picture": 2, "rows_continued": )" +
          figure(1, Figure::kRowsContinued) + "}]}",
      R"({"pictures": [{"picture": 2, "longest_space_run": )" +
          figure(1, Figure::kLongestSpaceRun) + "}]}",
      R"({"pictures": [{"picture": 3, "regular": false}]})",
  };
  for (const std::string& json : cases) {
    // Declared inside the loop, so no case inherits a figure from the one before.
    Targets targets;
    ASSERT_TRUE(ParseTargets(json, "t.json", &targets, &err)) << err;
    Forged forged;
    EXPECT_TRUE(ForgeFrom(drawings, &targets, &forged, &err))
        << json << ": " << err;
  }
}

TEST(Forge, CommandWritesNothingWhenTargetsCannotBeMet) {
  const fs::path dir = FreshDir(fs::path(PORTRAIT_WORK_DIR) / "forge_command");
  const std::string out = (dir / "portrait.c").string();
  const std::string pictures = PORTRAIT_PICTURES_DIR;
  const std::string tuned = pictures + "/tuned/";
  // The shared start of every command line. It draws from the tuned masks, so a refusal below
  // comes from the targets, and the same arguments succeed with the checked-in ones.
  const std::vector<std::string> forge = {PORTRAIT_FORGE, "forge",
                                          "--source",     PORTRAIT_SOURCE_FILE,
                                          "-o",           out,
                                          "--c",          tuned + "kestrel.txt",
                                          "--cxx98",      tuned + "heron.txt",
                                          "--cxx11",      tuned + "glass.txt"};
  struct Refused {
    const char* what;
    const char* targets;
    const char* said;
  };
  // The first and last cases fail by plain counting: 100 characters, or 12 rows of 60 columns,
  // which is 720, cannot hold 1773 characters of text. The third needs two directive rows and one
  // of text, hence "less than 3".
  const Refused cases[] = {
      {"fewer characters than the text needs",
       R"({"pictures": [{"dialect": "c", "printed": 100}]})",
       "the targets cannot all be met"},
      {"a picture wider than the program can print",
       R"({"pictures": [{"dialect": "c", "rows": 38, "widest_row": 200000}]})",
       "the program's buffer holds no more"},
      {"fewer rows than the directive rows and a row of text",
       R"({"pictures": [{"dialect": "c", "rows": 1}]})",
       "targets.json: picture 1 (c) rows 1 is less than 3"},
      {"rows that cannot hold the text",
       R"({"pictures": [{"dialect": "c++98", "rows": 12, "widest_row": 60,
           "longest_text_stretch": 20}]})",
       "picture 2 (c++98): the search could not meet"},
  };
  for (const Refused& c : cases) {
    const std::string targets = (dir / "targets.json").string();
    // Each case overwrites the same file, which keeps the directory at one entry for the count
    // below.
    Spit(targets, c.targets);
    std::vector<std::string> args = forge;
    args.push_back("--targets");
    args.push_back(targets);
    const Ran failed = RunProgram(args);
    // Status 1 says that the targets could not be met; an input that cannot be read gives 2, as
    // with none.c at the end.
    EXPECT_EQ(failed.status, 1) << c.what << ": " << failed.err;
    EXPECT_NE(failed.err.find(c.said), std::string::npos)
        << c.what << ": " << failed.err;
    EXPECT_FALSE(fs::exists(out)) << c.what;
    // The one entry is targets.json itself, so neither the output nor a temporary file was left
    // behind.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << c.what;
  }

  // The counterpart to the refusals: with targets that can be met, the same command writes the
  // file, byte for byte the checked-in source.
  std::vector<std::string> args = forge;
  args.push_back("-q");
  args.push_back("--targets");
  args.push_back(pictures + "/targets.json");
  const Ran ok = RunProgram(args);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(Slurp(out), Slurp(PORTRAIT_SOURCE_FILE));

  const Ran missing = RunProgram({PORTRAIT_FORGE, "forge", "--source",
                                  (dir / "none.c").string(), "-o", out});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.c"), std::string::npos) << missing.err;
}

// --write-masks writes the cells each picture filled under its drawing's
// name, and refuses, before anything is written, two drawings of one name.
TEST(Forge, CommandWritesTheMasksItFound) {
  const fs::path dir = FreshDir(fs::path(PORTRAIT_WORK_DIR) / "write_masks");
  const std::string pictures = PORTRAIT_PICTURES_DIR;
  const std::string tuned = pictures + "/tuned/";
  // The --cxx11 drawing has to stay last, as args.back() replaces it further down.
  std::vector<std::string> args = {PORTRAIT_FORGE,  "forge",
                                   "--source",      PORTRAIT_SOURCE_FILE,
                                   "--stdout",      "-q",
                                   "--targets",     pictures + "/targets.json",
                                   "--write-masks", dir.string(),
                                   "--c",           tuned + "kestrel.txt",
                                   "--cxx98",       tuned + "heron.txt",
                                   "--cxx11",       tuned + "glass.txt"};
  const Ran ok = RunProgram(args);
  ASSERT_EQ(ok.status, 0) << ok.err;
  // Starting from the tuned masks no cell changes, so the files written have to equal the files
  // read.
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(Slurp((dir / kDrawingNames[k]).string()),
              Slurp(tuned + kDrawingNames[k]))
        << k;
  // Clears out the masks of the first run; otherwise the check that the directory is empty could
  // not tell whether the second run wrote any.
  FreshDir(dir);
  // The C and C++11 pictures now share the name kestrel.txt, so one mask would overwrite the
  // other.
  args.back() = tuned + "kestrel.txt";
  const Ran same = RunProgram(args);
  EXPECT_EQ(same.status, 2);
  EXPECT_NE(same.err.find("would both be written"), std::string::npos)
      << same.err;
  EXPECT_TRUE(same.out.empty());
  EXPECT_TRUE(fs::is_empty(dir));
}

// The check, show and stats commands against the programs the compilers
// built.
fs::path CommandDir(const std::string& name) {
  // Each test passes a name of its own, so that none clears away another's files.
  return FreshDir(fs::path(PORTRAIT_WORK_DIR) / name);
}

TEST(CheckCommand, PassesTheSourceAndEachPrintedText) {
  const fs::path dir = CommandDir("check");
  std::vector<std::string> files = {PORTRAIT_SOURCE_FILE};
  for (size_t k = 0; k < 3; ++k) {
    files.push_back(
        (dir / ("printed" + std::to_string(k + 1) + ".c")).string());
    Spit(files.back(), Printed(k));
  }
  for (const std::string& file : files) {
    const Ran ran = RunProgram({PORTRAIT_FORGE, "check", file});
    EXPECT_EQ(ran.status, 0) << file << "\n" << ran.err;
    EXPECT_EQ(ran.out, file + ": all rules hold for the three pictures\n");
  }
}

TEST(CheckCommand, ComparesWithACompiledOutput) {
  const fs::path dir = CommandDir("against");
  const std::string right = (dir / "right.txt").string();
  const std::string wrong = (dir / "wrong.txt").string();
  Spit(right, Printed(1));
  std::string crlf;
  // Only the line ends change, so the first difference has to fall at the end of row 1.
  for (char c : Printed(1))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Spit(wrong, crlf);
  EXPECT_EQ(RunProgram({PORTRAIT_FORGE, "check", "-q", PORTRAIT_SOURCE_FILE,
                        "--against", "c++98=" + right})
                .status,
            0);
  const Ran ran =
      RunProgram({PORTRAIT_FORGE, "check", "-q", PORTRAIT_SOURCE_FILE,
                  "--against", "c++98=" + wrong});
  EXPECT_EQ(ran.status, 1);
  // find counts from 0 and columns from 1. With a first row of 18 characters the newline is at
  // index 18, and the carriage return that takes its place is reported at column 19.
  const std::string column = std::to_string(Printed(1).find('\n') + 1);
  EXPECT_NE(ran.err.find("first difference at row 1, column " + column + ":"),
            std::string::npos)
      << ran.err;
  // The message shows the control characters escaped, so the stray carriage return can be seen.
  EXPECT_NE(ran.err.find("stdio.h>\\r\\n\""), std::string::npos) << ran.err;
}

TEST(CheckCommand, CompilesTheClosure) {
  if (!fs::exists(GCC_PATH) || !fs::exists(GXX_PATH))
    GTEST_SKIP() << "gcc or g++ is not installed";
  std::string edited = Slurp(PORTRAIT_SOURCE_FILE);
  // Replaces six characters with six, so only the number in main changes and every position stays
  // put. If the text were not found, replace would throw std::out_of_range and fail the test.
  edited.replace(edited.find("n > 92"), 6, "n > 96");
  const std::string fewer = (CommandDir("compile") / "fewer.c").string();
  Spit(fewer, edited);
  // Where no program can be enclosed, an edited main is not built at all.
  const bool enclosed = portrait::WhyNotEnclosed("bwrap").empty();
  struct Case {
    std::string file;
    const char* flag;  // an edited main is built only when asked for
    int status;
    std::string err;
  };
  // The checked-in source is built with plain --compile and has to leave standard error empty. The
  // edited one is asked for with --compile-anyway: status 1 where it was built and printed another
  // text, 2 where nothing could be enclosed.
  const Case cases[] = {
      {PORTRAIT_SOURCE_FILE, "--compile", 0, ""},
      {fewer, "--compile-anyway", enclosed ? 1 : 2,
       enclosed ? fewer + ": the c build of the source prints another text "
                          "than the model; first difference at row 1, column "
                : fewer + ": --compile-anyway refused: "},
  };
  for (const Case& c : cases) {
    const Ran ran = RunProgram({PORTRAIT_FORGE, "check", c.flag, c.file});
    EXPECT_EQ(ran.status, c.status) << c.file << "\n" << ran.err;
    if (c.err.empty())
      EXPECT_EQ(ran.err, "");
    else
      EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
  }
}

TEST(CheckCommand, BuildsAMainTheModelCannotVouchForOnlyWhenAskedTo) {
  if (!fs::exists(GCC_PATH) || !fs::exists(GXX_PATH))
    GTEST_SKIP() << "gcc or g++ is not installed";
  const fs::path dir = CommandDir("vouch");
  const std::string file = (dir / "other.c").string();
  std::string text = Slurp(PORTRAIT_SOURCE_FILE);
  // 12 is the length of "int main() {". The added "int k;" starts after that and one space, at
  // column 14, which is the 21:14 expected below.
  text.replace(text.find("int main() {"), 12, "int main() { int k;");
  Spit(file, text);
  const bool enclosed = portrait::WhyNotEnclosed("bwrap").empty();
  const struct {
    const char* flag;
    int status;
    std::string said;
  } cases[] = {
      {"--compile", 1,
       file + ": --compile refused: the file's first lines or main are not "
              "the program the model knows"},
      // Its builds ran and printed what the model says; the printed texts
      // lack the text slots of the longer main. Where no program can be
      // enclosed, nothing is built.
      {"--compile-anyway", enclosed ? 1 : 2,
       enclosed ? file + ": the model cannot read the text picture 1 (c)"
                : file + ": --compile-anyway refused: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    const Ran ran = RunProgram({PORTRAIT_FORGE, "check", c.flag, file});
    EXPECT_EQ(ran.status, c.status) << ran.err;
    // The changed main is reported under both flags; the flag decides only whether the programs
    // are built as well.
    EXPECT_NE(ran.err.find(file + ":21:14: text of main: "), std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
  }
}

TEST(CheckCommand, BuildsAnywayOnlyWhereItCanEncloseThePrograms) {
  const fs::path dir = CommandDir("enclose");
  const std::string file = (dir / "other.c").string();
  std::string text = Slurp(PORTRAIT_SOURCE_FILE);
  text.replace(text.find("int main() {"), 12, "int main() { int k;");
  Spit(file, text);
  // No bwrap on this PATH, nor any compiler: nothing is started.
  const Ran ran =
      RunProgram({"/usr/bin/env", "PATH=/nonexistent", PORTRAIT_FORGE, "check",
                  "--compile-anyway", file});
  EXPECT_EQ(ran.status, 2) << ran.err;
  EXPECT_NE(ran.err.find(file + ":21:14: text of main: "), std::string::npos)
      << ran.err;
  EXPECT_NE(
      ran.err.find(file + ": --compile-anyway refused: the programs it builds "
                          "cannot be enclosed here, and would run with the "
                          "rights of the user who runs check: bwrap cannot be "
                          "started: No such file or directory (Debian's "
                          "package bubblewrap has it)\n"),
      std::string::npos)
      << ran.err;
}

// The processes under `dir` that run a program built from `source.c`.
size_t BuiltProgramsIn(const std::string& dir) {
  size_t found = 0;
  // On Linux comm holds the program's name cut to 15 bytes, so only its beginning is compared.
  // This leaves out compilers and wrappers that also run under `dir`.
  for (pid_t pid : portrait::ProcessesIn(dir))
    if (Slurp("/proc/" + std::to_string(pid) + "/comm").starts_with("source-"))
      ++found;
  return found;
}

TEST(CheckCommand, ASignalEndsItsBuildsAndRemovesTheirDirectory) {
  if (!fs::exists(GCC_PATH) || !fs::exists(GXX_PATH))
    GTEST_SKIP() << "gcc or g++ is not installed";
  if (const std::string why = portrait::WhyNotEnclosed("bwrap"); !why.empty())
    GTEST_SKIP() << "check --compile-anyway refuses here: " << why;
  const fs::path dir = CommandDir("signal");
  const fs::path tmp = dir / "tmp";
  fs::create_directory(tmp);
  // Compilers that declare sleep, and a main that sleeps.
  for (const auto& [name, compiler] :
       {std::pair{"cc", GCC_PATH}, std::pair{"c++", GXX_PATH}}) {
    // The source includes only stdio.h, so the wrapper adds the header that declares sleep. exec
    // puts the compiler in the shell's place, so no shell is left between check and the compiler.
    Spit((dir / name).string(), std::string("#!/bin/sh\nexec ") + compiler +
                                    " -include unistd.h \"$@\"\n");
    fs::permissions(dir / name, fs::perms::owner_all);
  }
  std::string text = Slurp(PORTRAIT_SOURCE_FILE);
  // The sleep comes before any printing and keeps all three programs alive long enough to be found
  // and interrupted.
  text.replace(text.find("int main() {"), 12, "int main() { sleep (30);");
  const std::string file = (dir / "sleeps.c").string();
  Spit(file, text);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so without this the forge could start out deaf
    // to the SIGTERM sent below.
    signal(SIGTERM, SIG_DFL);  // whatever this test was started with
    // Set in the child only, so the test process and its later tests keep their own environment.
    setenv("CC", (dir / "cc").c_str(), 1);
    setenv("CXX", (dir / "c++").c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(PORTRAIT_FORGE, PORTRAIT_FORGE, "check", "--compile-anyway",
          file.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips exit handlers and does not flush the stdio buffers
    // copied from the parent, which would print gtest's output twice.
    _exit(127);
  }
  // Waits up to 3000 * 10 ms = 30 seconds until all three programs run at once; a signal sent
  // earlier might meet only compilers.
  for (int tries = 0; BuiltProgramsIn(tmp.string()) < 3 && tries < 3000;
       ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(BuiltProgramsIn(tmp.string()), 3u);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The forge has to die of the signal itself, not exit with a status of its own, so that its
  // caller can see it was interrupted.
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // Looked at only after waitpid, when the forge has ended and whatever clearing up it does is
  // over.
  EXPECT_TRUE(portrait::ProcessesIn(tmp.string()).empty());
  EXPECT_TRUE(fs::is_empty(tmp));
}

TEST(CheckCommand, AgreesWithClangOnALiteralFollowedByQ) {
  if (!fs::exists(CLANGXX_PATH))
    GTEST_SKIP() << "clang++ is not installed";
  const fs::path dir = CommandDir("suffix");
  std::string text = Slurp(PORTRAIT_SOURCE_FILE);
  const size_t at = text.find("\" q(,");
  ASSERT_NE(at, std::string::npos);
  // Takes out the space between the closing quote and q. C++11 then reads q as a suffix of the
  // literal, not as the macro's name.
  text.erase(at + 1, 1);
  const std::string file = (dir / "joined.c").string();
  Spit(file, text);
  const Ran checked = RunProgram({PORTRAIT_FORGE, "check", file});
  EXPECT_EQ(checked.status, 1);
  const Ran compiled = RunProgram(
      {CLANGXX_PATH, "-x", "c++", "-std=c++11", "-fsyntax-only", file});
  EXPECT_NE(compiled.status, 0);
  // Both name the place right after the closing quote.
  const std::string place =
      file + ":" +
      std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1) +
      ":" + std::to_string(at + 1 - text.rfind('\n', at)) + ": ";
  EXPECT_NE(checked.err.find(place + "rule 3"), std::string::npos)
      << place << "\n"
      << checked.err;
  EXPECT_NE(compiled.err.find(place + "error"), std::string::npos)
      << place << "\n"
      << compiled.err;
}

TEST(ShowCommand, PrintsWhatEachBuildPrints) {
  for (size_t k = 0; k < 3; ++k) {
    const Ran ran = RunProgram({PORTRAIT_FORGE, "show", "--dialect",
                                DialectName(kDeliverables[k].dialect),
                                PORTRAIT_SOURCE_FILE});
    EXPECT_EQ(ran.status, 0) << ran.err;
    // show has to add the final newline too, as the whole output is compared with what the program
    // printed.
    EXPECT_TRUE(ran.out == Printed(k))
        << FirstDifference(Printed(k), ran.out, "built", "shown");
  }
}

TEST(StatsCommand, FiguresMatchTheCompiledOutputs) {
  const Ran ran =
      RunProgram({PORTRAIT_FORGE, "stats", "--json", PORTRAIT_SOURCE_FILE});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const nlohmann::json got = nlohmann::json::parse(ran.out);
  // Every figure the checked-in pictures aim at, and nothing else, the
  // same file read by the forge: its keys are those stats writes.
  const nlohmann::json want = nlohmann::json::parse(
      Slurp(std::string(PORTRAIT_PICTURES_DIR) + "/targets.json"));
  for (const auto& [key, value] : want.items()) {
    if (key != "pictures") {
      EXPECT_EQ(got[key], value) << key;
    }
  }
  // Pictures are matched by their place in the list, so targets.json has to keep them in the order
  // stats writes.
  for (size_t k = 0; k < 3; ++k)
    for (const auto& [key, value] : want["pictures"][k].items())
      EXPECT_EQ(got["pictures"][k][key], value) << k << " " << key;
  // Rows, widest row and characters printed as the compiled programs print
  // them.
  for (size_t k = 0; k < 3; ++k) {
    const std::vector<std::string> rows = Rows(Printed(k));
    // Counted here from the program's own output, not through WidestRow, so the figures are
    // checked against something independent of the library.
    size_t widest = 0;
    for (const std::string& row : rows)
      widest = std::max(widest, row.size());
    const nlohmann::json& picture = got["pictures"][k];
    EXPECT_EQ(picture["rows"], rows.size()) << k;
    EXPECT_EQ(picture["widest_row"], widest) << k;
    // The count leaves out the final newline, as the output limit does.
    EXPECT_EQ(picture["printed"], Printed(k).size() - 1) << k;
    EXPECT_EQ(want["pictures"][k]["rows"], rows.size()) << k;
    EXPECT_EQ(want["pictures"][k]["widest_row"], widest) << k;
    EXPECT_EQ(want["pictures"][k]["printed"], Printed(k).size() - 1) << k;
  }
  const Ran table = RunProgram({PORTRAIT_FORGE, "stats", PORTRAIT_SOURCE_FILE});
  EXPECT_NE(table.out.find("compacted text: 1773 characters"),
            std::string::npos)
      << table.out;
}

TEST(CheckCommand, ExitCodes) {
  const fs::path dir = CommandDir("exit");
  const std::string empty = (dir / "empty.c").string();
  Spit(empty, "");
  std::string broken = Slurp(PORTRAIT_SOURCE_FILE);
  broken.replace(broken.find("Kestrel"), 2, "??");
  const std::string trigraph = (dir / "trigraph.c").string();
  Spit(trigraph, broken);
  // A literal of the first lines alone: their three quotes and no more.
  std::string head = Slurp(PORTRAIT_SOURCE_FILE);
  // The text searched for is six characters long, so one more character after the quote is kept.
  const size_t codes = head.find("N[]=\\\"") + 7;
  // Erases up to and including the escaped quote that ends the codes and leaves the plain quote
  // after it to close the literal. The escaped quotes left are two in the #define row and one
  // after N[]=, the three the message counts.
  head.erase(codes, head.find("\\\"\" q(,") + 2 - codes);
  const std::string first_lines = (dir / "first_lines.c").string();
  Spit(first_lines, head);
  struct Case {
    std::string file;
    int status;
    std::string err;
  };
  // Status 2 stands for a file that cannot be opened or understood, 1 for one that can be read but
  // breaks a rule.
  const Case cases[] = {
      {(dir / "none.c").string(), 2, "none.c"},
      {empty, 2, empty + ":1:1: the first line is not an #include"},
      {trigraph, 1, trigraph + ":"},
      {first_lines, 2,
       first_lines + ":3:34: the literal of N holds 3 double quotes"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"check", "stats", "show"}) {
      const Ran ran = RunProgram({PORTRAIT_FORGE, command, c.file});
      // A rule that fails makes only check fail.
      const int want =
          c.status == 1 && std::string(command) != "check" ? 0 : c.status;
      EXPECT_EQ(ran.status, want) << command << " " << c.file << "\n"
                                  << ran.err;
      // Where stats or show succeed on the file with the broken rule, standard error is not looked
      // at.
      if (want != 0) {
        EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
      }
    }
  }
}

}  // namespace
