// The command as a careless or hostile user meets it: every verb says when
// its output is lost, bounds hold, and every message names its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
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
      {"--help"},
      {"--version"},
      {"forge", "--help"},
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

// `help` and `help VERB` are --help; help is wrapped to the terminal, or
// to COLUMNS, or to 80 columns; an option refused is said once, prefixed
// as every failure is, with where to read more.
TEST(Command, HelpIsWrappedAndOptionErrorsPrefixed) {
  const char* columns = std::getenv("COLUMNS");
  const size_t width = columns ? std::strtoul(columns, nullptr, 10) : 80;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"help"},
                                               {"help", "forge"},
                                               {"forge", "--help"},
                                               {"preview", "--help"}}) {
    std::vector<std::string> argv = {PORTRAIT_FORGE};
    argv.insert(argv.end(), args.begin(), args.end());
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.out.find("Usage:"), std::string::npos) << args.back();
    size_t widest = 0, begin = 0;
    for (size_t end; (end = ran.out.find('\n', begin)) != std::string::npos;
         begin = end + 1)
      if (ran.out.compare(begin, 6, "Usage:") != 0)
        widest = std::max(widest, end - begin);
    EXPECT_LE(widest, std::max<size_t>(width, 40)) << args.back();
  }
  EXPECT_EQ(RunProgram({PORTRAIT_FORGE, "help", "forge"}).out,
            RunProgram({PORTRAIT_FORGE, "forge", "--help"}).out);
  const Ran refused = RunProgram({PORTRAIT_FORGE, "forge", "--rows", "x"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("portrait_forge: --rows: ", 0), 0u)
      << refused.err;
  EXPECT_NE(refused.err.find("run 'portrait_forge forge --help' for more"),
            std::string::npos)
      << refused.err;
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
      {{"bogus"}, 2, "unknown verb 'bogus'; the verbs are forge"},
      {{"fit", "--codes", "-1", kMask},
       2,
       "--codes: takes a whole number from 0 to 29994 in decimal, not '-1'"},
      {{"fit", "--codes", "18446744073709551615", kMask},
       2,
       "--codes: takes a whole number from 0 to 29994 in decimal, not "
       "'18446744073709551615'"},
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
  portrait::Failure why;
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

// The checked-in drawings copied into `dir`, as the forge's options take
// them.
std::vector<std::string> Drawings(const fs::path& dir) {
  std::vector<std::string> args;
  fs::create_directories(dir);
  const char* options[] = {"--c", "--cxx98", "--cxx11"};
  const char* names[] = {"kestrel.txt", "heron.txt", "glass.txt"};
  for (size_t k = 0; k < 3; ++k) {
    const std::string path = (dir / names[k]).string();
    if (!fs::exists(path))
      fs::copy_file(std::string(PORTRAIT_PICTURES_DIR) + "/" + names[k], path);
    args.insert(args.end(), {options[k], path});
  }
  return args;
}

// The names of the files in `dir`, temporaries among them.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An output that names an input is refused before anything is made: by
// its path, another spelling of it, a link to it or a second name of its
// file. Only the forge's own source is written anew, by default or by -o.
TEST(Command, AnOutputIsNeverAnInput) {
  const fs::path dir = Dir("same");
  const std::string source = (dir / "s.c").string();
  Spit(source, Slurp(PORTRAIT_SOURCE_FILE));
  const std::vector<std::string> drawings = Drawings(dir);
  fs::create_symlink("heron.txt", dir / "link.txt");
  fs::create_hard_link(dir / "glass.txt", dir / "hard.txt");
  fs::create_directory(dir / "sub");
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"preview", source, "-o", source}, "-o " + source + " names the input "},
      {{"preview", source, "-o", (dir / "sub" / ".." / "s.c").string()}, ""},
      {{"forge", "-q", "--source", source, "-o",
        (dir / "kestrel.txt").string()},
       "names the input --c "},
      {{"forge", "-q", "--source", source, "-o", (dir / "link.txt").string()},
       "names the input --cxx98 "},
      {{"forge", "-q", "--source", source, "-o", (dir / "hard.txt").string()},
       "names the input --cxx11 "},
      // The drawings' own folder: each mask would replace its drawing.
      {{"forge", "-q", "--source", source, "--write-masks", dir.string()},
       "--write-masks " + (dir / "kestrel.txt").string() +
           " names the input --c "},
  };
  const std::string before = Slurp(source);
  for (const auto& c : cases) {
    std::vector<std::string> argv = {PORTRAIT_FORGE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    if (c.args[0] == "forge")
      argv.insert(argv.end(), drawings.begin(), drawings.end());
    const std::vector<std::string> listed = Listing(dir);
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, 2) << c.args.back() << ": " << ran.err;
    if (!c.said.empty()) {
      EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
    }
    EXPECT_NE(ran.err.find("nothing was written"), std::string::npos)
        << ran.err;
    EXPECT_EQ(Slurp(source), before) << c.args.back();
    for (size_t k = 1; k < drawings.size(); k += 2)
      EXPECT_EQ(Slurp(drawings[k]),
                Slurp(PORTRAIT_PICTURES_DIR "/" +
                      fs::path(drawings[k]).filename().string()));
    EXPECT_EQ(Listing(dir), listed) << c.args.back();
  }
  // Without -o the forge writes standard output and its source stays; -o
  // naming the source writes it anew.
  for (const bool named : {false, true}) {
    Spit(source, before);
    std::vector<std::string> argv = {PORTRAIT_FORGE, "forge", "-q", "--source",
                                     source};
    if (named)
      argv.insert(argv.end(), {"-o", source});
    argv.insert(argv.end(), drawings.begin(), drawings.end());
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.empty(), named);
    if (named)
      EXPECT_NE(Slurp(source), before);
    else
      EXPECT_EQ(Slurp(source), before);
  }
}

// What a folder holds, its subfolders' too: each regular file's bytes, each
// link's target and "(fifo)" for a FIFO, by path within the folder.
std::map<std::string, std::string> Holds(const fs::path& dir) {
  std::map<std::string, std::string> held;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    const fs::file_status st = entry.symlink_status();
    if (fs::is_symlink(st))
      held[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (fs::is_fifo(st))
      held[name] = "(fifo)";
    else if (fs::is_regular_file(st))
      held[name] = Slurp(entry.path().string());
  }
  return held;
}

// No file the verbs read is ever the one they write, by whatever name,
// link or descriptor it is reached: the output is refused, naming both,
// before anything is made, as are a pipe, a FIFO and a device as -o, which
// only standard output may be. The forge's own source is the one input it
// writes, when -o names its file. Each case is a line as a user types it,
// run by bash (pipefail) in a folder of its own: the source as s.c, the
// drawings by their names, a link and a second name of two of them, an
// image named .jpeg, a FIFO and folders for masks; $F is the forge and $D
// names the three drawings. Only the files a case names may change; when
// it exits 0 each of them does.
TEST(Command, NoInputIsEverAnOutput) {
  const struct {
    const char* line;
    int status;
    std::string said;  // part of standard error, for a refusal
    std::vector<std::string> changed;
  } cases[] = {
      // A path, a link or a second name of an input.
      {"$F forge -q --source s.c $D -o kestrel.txt",
       2,
       "-o kestrel.txt names the input --c kestrel.txt",
       {}},
      {"$F forge -q --source s.c $D -o link.txt",
       2,
       "-o link.txt names the input --cxx98 heron.txt",
       {}},
      {"$F forge -q --source s.c $D -o hard.txt",
       2,
       "-o hard.txt names the input --cxx11 glass.txt",
       {}},
      // Standard input, by - and by /dev/stdin, and a descriptor's link,
      // fed a file that -o names.
      {"$F forge -q --source s.c --c - --cxx98 heron.txt --cxx11 glass.txt "
       "-o kestrel.txt < kestrel.txt",
       2,
       "-o kestrel.txt names the input --c - (standard input)",
       {}},
      {"$F forge -q --source s.c --c /dev/stdin --cxx98 heron.txt --cxx11 "
       "glass.txt -o kestrel.txt < kestrel.txt",
       2,
       "-o kestrel.txt names the input --c /dev/stdin",
       {}},
      {"$F forge -q --source s.c --c /proc/self/fd/3 --cxx98 heron.txt "
       "--cxx11 glass.txt -o kestrel.txt 3< kestrel.txt",
       2,
       "-o kestrel.txt names the input --c /proc/self/fd/3",
       {}},
      {"$F forge -q --source s.c $D -o /proc/self/fd/3 3<> heron.txt",
       2,
       "-o /proc/self/fd/3 names the input --cxx98 heron.txt",
       {}},
      // Standard output, the output when there is no -o, on an input.
      {"$F forge -q --source - $D < s.c 1<> s.c",
       2,
       "standard output is the input --source - (standard input)",
       {}},
      {"$F forge -q --source s.c $D >> s.c",
       2,
       "standard output is the input --source s.c",
       {}},
      {"$F forge -q --source /dev/stdin $D < s.c > out.c", 0, "", {"out.c"}},
      {"cat s.c | $F forge -q --source /dev/stdin $D > out.c",
       0,
       "",
       {"out.c"}},
      {"cat s.c > fifo & $F forge -q --source fifo $D > out.c",
       0,
       "",
       {"out.c"}},
      // What -o may not be; what standard output may.
      {"$F forge -q --source s.c $D -o fifo",
       2,
       "-o fifo is a pipe or FIFO, not a file; -o - writes standard output",
       {}},
      {"$F forge -q --source s.c $D -o /dev/stdout | cat",
       2,
       "-o /dev/stdout is a pipe or FIFO, not a file",
       {}},
      {"$F forge -q --source s.c $D -o /dev/null",
       2,
       "-o /dev/null is a device, not a file",
       {}},
      {"$F forge -q --source s.c $D -o - | cat > out.c", 0, "", {"out.c"}},
      {"$F forge -q --source s.c $D --stdout | cat > out.c", 0, "", {"out.c"}},
      // The source written anew, by the name of the file standard input is.
      {"$F forge -q --source - $D -o s.c < s.c", 0, "", {"s.c"}},
      // A device read and written, as a terminal is, holds no file: here
      // an empty mask, which is all the forge finds wrong.
      {"$F forge -q --source s.c --c - --cxx98 heron.txt --cxx11 glass.txt "
       "< /dev/null > /dev/null",
       1,
       "-:1:1: the mask has no filled cell",
       {}},
      // The source and the masks, and the masks among themselves.
      {"$F forge -q --source s.c $D -o masks/kestrel.txt --write-masks masks",
       2,
       "-o masks/kestrel.txt and --write-masks masks/kestrel.txt name one "
       "file",
       {}},
      {"$F forge -q --source s.c $D --write-masks masks > masks/heron.txt",
       2,
       "standard output and --write-masks masks/heron.txt name one file",
       {"masks/heron.txt"}},
      {"$F forge -q --source s.c $D --write-masks linked",
       2,
       "--write-masks linked/kestrel.txt and --write-masks linked/heron.txt "
       "name one file",
       {}},
      {"$F forge -q --source s.c --c kestrel.txt --cxx98 heron.txt --cxx11 "
       "kestrel.gif --write-masks masks",
       2,
       "--write-masks: kestrel.txt and kestrel.gif would both be written to "
       "masks/kestrel.txt",
       {}},
      // An image's mask is a .txt file, never one named as an image.
      {"$F forge -q --source s.c --c star.jpeg --cxx98 heron.txt --cxx11 "
       "glass.txt --write-masks masks > out.c",
       0,
       "",
       {"out.c", "masks/star.txt", "masks/heron.txt", "masks/glass.txt"}},
      // mask and preview likewise.
      {"$F mask -q star.jpeg >> star.jpeg",
       2,
       "standard output is the input star.jpeg",
       {}},
      {"$F mask -q star.jpeg -o /dev/stdin < star.jpeg",
       2,
       "-o /dev/stdin names the input star.jpeg",
       {}},
      {"$F mask -q star.jpeg -o fifo", 2, "-o fifo is a pipe or FIFO", {}},
      {"$F preview -q s.c -o - >> s.c",
       2,
       "standard output is the input s.c",
       {}},
      {"$F preview -q s.c -o /proc/self/fd/3 3<> s.c",
       2,
       "-o /proc/self/fd/3 names the input s.c",
       {}},
      {"$F preview -q s.c -o fifo", 2, "-o fifo is a pipe or FIFO", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const fs::path dir = Dir("no-input-output");
    Spit((dir / "s.c").string(), Slurp(PORTRAIT_SOURCE_FILE));
    for (const char* name : {"kestrel.txt", "heron.txt", "glass.txt"})
      fs::copy_file(std::string(PORTRAIT_PICTURES_DIR) + "/" + name,
                    dir / name);
    fs::copy_file(PORTRAIT_PICTURES_DIR "/heron.txt", dir / "kestrel.gif");
    fs::copy_file(PORTRAIT_PICTURES_DIR "/shapes/star.png", dir / "star.jpeg");
    fs::create_symlink("heron.txt", dir / "link.txt");
    fs::create_hard_link(dir / "glass.txt", dir / "hard.txt");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "masks");
    fs::create_directory(dir / "linked");
    fs::create_symlink("kestrel.txt", dir / "linked" / "heron.txt");
    const std::map<std::string, std::string> before = Holds(dir);
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    // A write that waited on the FIFO would never end: the case fails.
    const Ran ran = RunProgram(
        {"/usr/bin/timeout", "60", "/bin/bash", "-c",
         std::string("set -o pipefail; F=$0; D='--c kestrel.txt --cxx98 "
                     "heron.txt --cxx11 glass.txt'; ") +
             c.line,
         PORTRAIT_FORGE});
    fs::current_path(cwd);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    if (c.status != 0) {
      EXPECT_NE(ran.err.find("portrait_forge: " + c.said), std::string::npos)
          << ran.err;
    }
    if (c.status == 2) {
      EXPECT_NE(ran.err.find("nothing was written"), std::string::npos)
          << ran.err;
    }
    std::map<std::string, std::string> after = Holds(dir);
    for (const std::string& name : c.changed) {
      if (c.status == 0) {
        EXPECT_TRUE(after.count(name)) << name;
        EXPECT_NE(after[name], before.count(name) ? before.at(name) : "")
            << name;
      }
      after.erase(name);
    }
    std::map<std::string, std::string> kept = before;
    for (const std::string& name : c.changed)
      kept.erase(name);
    EXPECT_EQ(after, kept);
  }
}

// The forge writes its source and its masks all or none: when one cannot
// be written, or standard output is lost, none is, and no temporary file
// is left behind.
TEST(Command, ForgeWritesAllOrNothing) {
  const fs::path dir = Dir("all-or-none");
  const std::string source = (dir / "s.c").string();
  Spit(source, Slurp(PORTRAIT_SOURCE_FILE));
  const std::vector<std::string> drawings = Drawings(dir / "drawings");
  const fs::path masks = dir / "masks";
  fs::create_directories(masks);
  const std::string out = (dir / "out.c").string();
  Spit(out, "old\n");
  std::vector<std::string> argv = {
      PORTRAIT_FORGE,  "forge", "-q", "--source", source, "-o", out,
      "--write-masks", masks};
  argv.insert(argv.end(), drawings.begin(), drawings.end());
  // A mask's path taken by a folder: the last of the three to be ready.
  fs::create_directory(masks / "glass.txt");
  const std::vector<std::string> listed = Listing(dir),
                                 in_masks = Listing(masks);
  const Ran refused = RunProgram(argv);
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find((masks / "glass.txt").string() +
                             ": Is a directory\nnothing was written"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Slurp(out), "old\n");
  EXPECT_EQ(Listing(dir), listed);
  EXPECT_EQ(Listing(masks), in_masks);
  // Standard output lost: the masks are not written either.
  fs::remove(masks / "glass.txt");
  std::vector<std::string> to_stdout = argv;
  to_stdout[6] = "-";
  for (Stdout mode : {Stdout::kDevFull, Stdout::kClosed}) {
    const Ran lost = RunProgram(to_stdout, mode);
    EXPECT_EQ(lost.status, 2) << lost.err;
    EXPECT_TRUE(Listing(masks).empty());
  }
  // All can be written: all are.
  const Ran ran = RunProgram(argv);
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(Slurp(out), "old\n");
  EXPECT_EQ(Listing(masks), (std::vector<std::string>{"glass.txt", "heron.txt",
                                                      "kestrel.txt"}));
  EXPECT_EQ(Listing(dir), listed);
}

// A socket is read and written as two streams, as a terminal is: the
// source read from one and the new source written back to it are not one
// file, and the forge writes it.
TEST(Command, ASocketBothWaysIsNoOneFile) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(ends[0], 0);
    dup2(ends[0], 1);
    close(ends[0]);
    close(ends[1]);
    execl(PORTRAIT_FORGE, PORTRAIT_FORGE, "forge", "-q", "--source", "-",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[0]);
  const std::string source = Slurp(PORTRAIT_SOURCE_FILE);
  ASSERT_EQ(write(ends[1], source.data(), source.size()),
            static_cast<ssize_t>(source.size()));
  shutdown(ends[1], SHUT_WR);
  std::string out;
  char buf[4096];
  for (ssize_t got; (got = read(ends[1], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<size_t>(got));
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(out.rfind("#include<stdio.h>\n", 0), 0u) << out.substr(0, 80);
}

// A reader of standard output that has gone ends the forge by SIGPIPE as
// it writes, while its masks wait in temporary files beside their places:
// none is left behind.
TEST(Command, AReaderGoneLeavesNoTemporaryFile) {
  const fs::path dir = Dir("reader-gone");
  const fs::path masks = dir / "masks";
  fs::create_directories(masks);
  std::vector<std::string> argv = {
      PORTRAIT_FORGE,       "forge",         "-q",          "--source",
      PORTRAIT_SOURCE_FILE, "--write-masks", masks.string()};
  const std::vector<std::string> drawings = Drawings(dir / "drawings");
  argv.insert(argv.end(), drawings.begin(), drawings.end());
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(ends[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(Listing(masks), std::vector<std::string>{});
}

// Inputs that are not regular files are refused at once: a FIFO with no
// writer would leave the verb waiting for ever. A text mask's reader says
// when it was given an image.
TEST(Command, RefusesInputsThatAreNoFilesOrNotMasks) {
  const fs::path dir = Dir("fifo");
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string png = PORTRAIT_PICTURES_DIR "/preview.png";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"mask", fifo}, fifo + ": not a regular file"},
      {{"fit", "--source", PORTRAIT_SOURCE_FILE, fifo},
       fifo + ": not a regular file"},
      {{"forge", "--stdout", "--source", PORTRAIT_SOURCE_FILE, "--c", fifo},
       fifo + ": not a regular file"},
      {{"preview", PORTRAIT_SOURCE_FILE, "-o", (dir / "p.png").string(),
        "--drawings", fifo, kMask, kMask},
       fifo + ": not a regular file"},
      {{"fit", "--source", PORTRAIT_SOURCE_FILE, png},
       png + ": a PNG image, not a text mask; portrait_forge mask writes the "
             "text mask of an image"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {PORTRAIT_FORGE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Ran ran = RunProgram(argv);
    EXPECT_EQ(ran.status, 2) << c.args[0] << ": " << ran.err;
    EXPECT_NE(ran.err.find(c.said), std::string::npos)
        << c.args[0] << ": " << ran.err;
  }
}

}  // namespace
