/*
 * Runs CompileClosure on the checked-in source, on edited copies of it and with shell scripts as
 * compilers, and compares the verdict, the kind of failure and the message with what each case
 * expects. The fixture gives each test a directory of its own and points TMPDIR into it before any
 * build starts, so that a test can look there for what a build left behind. Edited makes the
 * faulty sources and Script the compilers. Most checks do not stop a test, so one run can report
 * several cases, each named by its trace.
 */
#include "check/compile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "check/enclosure.h"
#include "model/file.h"
#include "testdata/fixture.h"
#include "testdata/processes.h"

namespace portrait {
namespace {

namespace fs = std::filesystem;

// True when `name` is an executable in a directory of $PATH.
bool OnPath(const std::string& name) {
  // With PATH unset the stream is empty, the loop does not run and the answer is false. Empty
  // entries are passed over: in "/usr/bin::/bin" two directories are tried.
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
      return true;
  return false;
}

// A C compiler that builds the source with gcc, and for a printed text (one
// without the line `int main() {`) makes a program that prints "x".
const char kPrintedTextsDiffer[] =
    "#!/bin/sh\n"
    "for arg; do case $arg in *.c) file=$arg;; esac; out=$arg; done\n"
    "grep -qx 'int main() {' \"$file\" && exec gcc \"$@\"\n"
    "printf '#!/bin/sh\\necho x\\n' >\"$out\" && chmod +x \"$out\"\n";

// Holds the directory, the source and the TMPDIR setting that the tests share. SetUp changes the
// environment of the whole process, so TearDown has to put it back before another test reads it.
class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both compilers are asked for up front, since without them the tests would fail for a reason
    // that has nothing to do with the code under test.
    if (!OnPath("gcc") || !OnPath("g++"))
      GTEST_SKIP() << "gcc or g++ is not on PATH";
    // temp_directory_path reads TMPDIR, so the path is taken before TMPDIR is pointed inside it.
    // The process id keeps test processes that run at the same time apart.
    dir_ = fs::temp_directory_path() /
           ("portrait_compile_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "tmp");
    // The builds go under the test's own directory, to be seen removed.
    const char* tmpdir = std::getenv("TMPDIR");
    // Copied into a string, since the pointer getenv gave may no longer be good after the setenv
    // below.
    saved_tmpdir_ = tmpdir ? tmpdir : "";
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    source_ = CheckedInSource();
  }
  void TearDown() override {
    // An empty saved value stands for a TMPDIR that was not set, so the variable is taken away,
    // not set to "".
    if (saved_tmpdir_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    // TearDown also runs after SetUp has skipped the test; dir_ is then still empty and there is
    // nothing to remove.
    if (!dir_.empty())
      fs::remove_all(dir_);
  }

  // Writes an executable script to the test's directory; returns its path.
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::string err;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns a string.
    EXPECT_TRUE(WriteFileAtomically(path, text, &err)) << err;
    // The script is handed over as a compiler to be started by its path, so it needs the execute
    // bits.
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
  }

  // The checked-in source with the one `from` replaced by `to`.
  std::string Edited(const std::string& from, const std::string& to) {
    // The second search starts one past the first match, so it finds any other occurrence, even an
    // overlapping one. An edit that could apply at two places would leave unclear what a case
    // tests. A `from` that is not found at all passes this check.
    const size_t at = source_.find(from);
    EXPECT_TRUE(at == std::string::npos ||
                source_.find(from, at + 1) == std::string::npos)
        << from << " is in the source twice";
    // The qualified name is needed: a plain Edited here would find this two-argument method, which
    // hides the free function.
    return portrait::Edited(source_, from, to);
  }

  // Empty until SetUp has found both compilers; TearDown relies on that.
  fs::path dir_;
  std::string saved_tmpdir_;
  std::string source_;
};

// Each case breaks one thing, either the source or a compiler, and the message must name the build
// where that first shows. The kind of failure must also tell a text that breaks the rule from a
// compiler that cannot do its work.
TEST_F(CompileTest, ProvesTheClosureOrNamesTheFirstBuildAtFault) {
  const Compilers gcc;
  // The C compiler comes first and the C++ compiler second. This script hands the source itself to
  // gcc, so the source's own C build passes and the first difference can only show in the build of
  // a printed text.
  const Compilers wrapped = {Script("cc", kPrintedTextsDiffer), "g++"};
  struct Case {
    const char* what;
    const char* from;  // the edit to the checked-in source, if any
    const char* to;
    Compilers compilers;
    bool holds;
    // Read only when `holds` is false: true expects FailureKind::kInput, false expects
    // FailureKind::kRule. A compiler that runs and exits with an error counts as kRule; one that
    // cannot be started, or exits with 0 and leaves no program, as kInput.
    bool cannot_build;
    std::vector<std::string> said;  // parts of the message, in order
  };
  const std::string diff =
      " prints another text than the model; first difference at row ";
  const Case cases[] = {
      {"the checked-in source", "", "", gcc, true, false, {}},
      {"main copies fewer characters per text code",
       "n > 92",
       "n > 96",
       gcc,
       false,
       false,
       {"the c build of the source" + diff}},
      {"main continues no rows in the first quote",
       "i > 2 && i < 8",
       "i > 3 && i < 8",
       gcc,
       false,
       false,
       {"the c build of the source" + diff}},
      {"main does not compile",
       "return",
       "retu2n",
       gcc,
       false,
       false,
       {"the c build of the source does not compile: gcc -std=c11 -x c "
        "exits with status 1:\n  source.c:",
        "retu2n"}},
      {"the C++ compiler fails",
       "",
       "",
       {"gcc", "false"},
       false,
       false,
       {"the c++98 build of the source does not compile: false -std=c++98 "
        "-x c++ exits with status 1"}},
      {"main exits with status 1",
       "return 0 >",
       "return 3 +",
       gcc,
       false,
       false,
       {"the c build of the source exits with status 1"}},
      {"main is killed",
       "puts (o_)",
       "puts ( 0)",
       gcc,
       false,
       false,
       {"the c build of the source is killed by signal 11"}},
      {"a printed text's build differs",
       "",
       "",
       wrapped,
       false,
       false,
       {"the c build of the text picture 1 (c)" + diff + "1, column 1:",
        "printed: \"x\\n\""}},
      {"the compiler makes no program",
       "",
       "",
       {"true", "true"},
       false,
       true,
       {"the c build of the source: the compiler true -std=c11 -x c exits "
        "with status 0 but makes no program"}},
      {"no such compiler",
       "",
       "",
       {"/nonexistent/cc", "g++"},
       false,
       true,
       {"cannot run the compiler /nonexistent/cc for the c build of the "
        "source: No such file or directory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty `from` means that the source is used as checked in and only the compilers vary.
    const std::string text = *c.from ? Edited(c.from, c.to) : source_;
    Failure failure;
    EXPECT_EQ(CompileClosure(text, c.compilers, &failure), c.holds)
        << failure.message;
    if (!c.holds) {
      EXPECT_EQ(failure.kind,
                c.cannot_build ? FailureKind::kInput : FailureKind::kRule)
          << failure.message;
    }
    // Each part is searched for from the end of the one before, which is how the order is checked:
    // "retu2n" counts only after "source.c:". A part that is missing leaves `from` where it was,
    // so the later parts are still looked for.
    size_t from = 0;
    for (const std::string& part : c.said) {
      const size_t at = failure.message.find(part, from);
      EXPECT_NE(at, std::string::npos) << part << "\nin\n" << failure.message;
      from = at == std::string::npos ? from : at + part.size();
    }
    // Checked after failures as much as after success, so each way out of CompileClosure in the
    // table has to remove its build directory.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "a build directory is left";
  }
}

// A compiler that declares what a crafted main calls: `compiler` with the
// POSIX headers included.
std::string Including(const std::string& compiler) {
  return "#!/bin/sh\nexec " + compiler +
         " -D_GNU_SOURCE -include unistd.h -include stdlib.h -include "
         "string.h -include fcntl.h \"$@\"\n";
}

// Puts code at the start of main that oversteps one bound at a time, and expects the message to
// say which. The bounds on time and files are narrowed first, so that the cases end soon.
TEST_F(CompileTest, RunsWhatTheTextBuildsFenced) {
  const Compilers including = {Script("cc", Including("gcc")),
                               Script("c++", Including("g++"))};
  // One second ends the case that sleeps for 30, and 50 entries are soon passed by the case that
  // would make 2000 files.
  CompileFences narrow;
  narrow.programs.wall_seconds = 1;
  narrow.programs.directory_entries = 50;
  // Unenclosed, root may start processes, which the check then ends.
  const bool forks = geteuid() == 0 && !WhyNotEnclosed("bwrap").empty();
  const std::string c_build = "the c build of the source ";
  // The first 8 of its lines of 299 bytes, each cut after 200.
  std::string long_lines;
  // The program writes 20 lines of 299 characters and a newline. Of each, 200 characters are
  // quoted, so 299 - 200 = 99 bytes are told as left out, and the lines after the eighth do not
  // appear.
  for (int k = 0; k < 8; ++k)
    long_lines += "\n  " + std::string(200, 'x') + " ... (99 bytes more)";
  struct Case {
    const char* what;
    std::string code;  // put at the start of main
    bool holds;
    std::string said;  // how the message begins
  } cases[] = {
      {"sleeps past the wall clock", "sleep (30);", false,
       c_build + "runs past 1 s of wall-clock time; it is stopped"},
      {"allocates 1 GiB",
       "char *p = (char *) malloc (1 << 30); if (!p) return 7; memset (p, 1, "
       "1 << 30);",
       false, c_build + "exits with status 7"},
      {"leaves a child running",
       "{ int p = fork (); if (p < 0) return 9; if (p == 0) { setsid (); "
       "sleep (30); return 0; } }",
       false,
       // Side by side, another build of the source may be named first.
       forks ? "the " : c_build + "exits with status 9"},
      {"makes many files",
       "char f[3]; f[2] = 0; for (int k = 0; k < 2000; ++k) { f[0] = 65 + k "
       "% 50; f[1] = 65 + k / 50; close (creat (f, 420)); }",
       false, c_build + "fills its directory past 50 files; it is stopped"},
      {"says much on its standard error",
       "for (int k = 0; k < 20; ++k) { char l[300]; memset (l, 120, 300); "
       "l[299] = 10; write (2, l, 300); } return 5;",
       false, c_build + "exits with status 5:" + long_lines},
      {"writes a file",
       "char f[2]; f[0] = 120; f[1] = 0; write (creat (f, 420), f, 1);", false,
       c_build + "is killed by signal 25 (File size limit exceeded)"},
      // Its builds print what the model says; the longer main overflows
      // the pictures' text slots, which the printed texts then lack.
      {"makes a file where it runs",
       "char f[2]; f[0] = 109; f[1] = 0; close (creat (f, 420));", false,
       "the model cannot read the text picture 1 (c)"},
  };
  // The tests move into an empty directory, so that a file a built program makes in the caller's
  // working directory would be seen there.
  fs::create_directory(dir_ / "here");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_ / "here");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The code lands inside main before its own statements, so it takes effect before the program
    // prints.
    const std::string text = Edited("int main() {", "int main() { " + c.code);
    Failure failure;
    EXPECT_EQ(CompileClosure(text, including, narrow, &failure), c.holds)
        << failure.message;
    if (!c.holds) {
      EXPECT_EQ(failure.kind, FailureKind::kRule) << failure.message;
    }
    // Only the beginning is compared, as some messages go on with details that the table leaves
    // out. A message shorter than `said` fails as well.
    EXPECT_EQ(failure.message.substr(0, c.said.size()), c.said);
    // The case with the long lines is compared whole, which shows that nothing follows the eighth
    // quoted line.
    if (c.said.ends_with("more)")) {
      EXPECT_EQ(failure.message, c.said);
    }
    // Where the child could be started, the table expects no more than "the ", so the part that
    // matters is looked for here, whichever build of the source it names.
    if (forks && c.code.find("fork") != std::string::npos) {
      EXPECT_NE(failure.message.find(" build of the source leaves processes "
                                     "running after it exits; it is stopped"),
                std::string::npos)
          << failure.message;
    }
    EXPECT_TRUE(ProcessesIn((dir_ / "tmp").string()).empty());
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "a build directory is left";
    EXPECT_TRUE(fs::is_empty(dir_ / "here")) << "a file is made here";
  }
  // Done before TearDown removes the directory, which would otherwise be the working directory of
  // the tests that follow.
  fs::current_path(cwd);
}

// The script prints twelve lines and exits with 1. Its lines are longer than the 200 characters at
// which a built program's lines are cut above, yet they have to be quoted whole.
TEST_F(CompileTest, QuotesTheFirstEightLinesOfAFailedCompiler) {
  const std::string cc =
      Script("cc",
             "#!/bin/sh\nfor i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo \"line "
             "$i of a long line that stays whole: $i $i $i $i $i $i $i $i $i "
             "$i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i "
             "$i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i "
             "$i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i $i "
             "$i $i $i $i $i $i $i $i $i $i $i $i $i $i $i\" >&2; done; "
             "exit 1\n");
  std::string said = "the c build of the source does not compile: " + cc +
                     " -std=c11 -x c exits with status 1:";
  for (int i = 1; i <= 8; ++i) {
    said +=
        "\n  line " + std::to_string(i) + " of a long line that stays whole:";
    // Each line has 39 characters up to the colon and 87 times a space and a digit: 39 + 87 * 2 =
    // 213 characters.
    for (int k = 0; k < 87; ++k)
      said += " " + std::to_string(i);
  }
  Failure failure;
  EXPECT_FALSE(CompileClosure(source_, {cc, "g++"}, &failure));
  EXPECT_EQ(failure.message, said);
}

// With a bwrap that does not exist, enclosed_only decides the outcome: true refuses with the
// reason, false lets the same source pass.
TEST_F(CompileTest, BuildsNothingWhereItMayRunTheProgramsOnlyEnclosed) {
  CompileFences fences;
  fences.programs.enclosure = "/nonexistent/bwrap";
  const struct Case {
    bool enclosed_only;
    bool holds;
    std::string said;
  } cases[] = {
      {true, false,
       "the programs built cannot be enclosed here: /nonexistent/bwrap "
       "cannot be started: No such file or directory (Debian's package "
       "bubblewrap has it)"},
      {false, true, ""},  // run within the bounds alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enclosed_only);
    fences.enclosed_only = c.enclosed_only;
    Failure failure;
    EXPECT_EQ(CompileClosure(source_, Compilers(), fences, &failure), c.holds)
        << failure.message;
    if (!c.holds) {
      // The source is not at fault when its programs cannot be enclosed, so the kind is kInput and
      // not kRule.
      EXPECT_EQ(failure.kind, FailureKind::kInput);
    }
    // Compared for both cases, so a check that holds must also leave the message empty.
    EXPECT_EQ(failure.message, c.said);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "a build directory is left";
  }
}

}  // namespace
}  // namespace portrait
