/*
 * Checks how enclosed programs are started and how their ends are told: the translation of bwrap's
 * wait status, the order of the command line, the filter, and the reasons given when enclosing
 * fails. All but the last test do without a real bwrap, using plain numbers, a path that does not
 * exist, or shell scripts that fail in a chosen way.
 */
#include "check/enclosure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace portrait {
namespace {

namespace fs = std::filesystem;

// A wait status holds the exit code in its second byte and a signal in its low seven bits. So (128
// + 9) << 8 is an exit with 137, to be told as plain 9, while a status that already tells a signal
// comes back unchanged.
TEST(EnclosedStatus, TellsBwrapsExitAbove128AsTheProgramsSignal) {
  const struct Case {
    int bwrap;   // bwrap's wait status
    int status;  // the program's, as told
  } cases[] = {
      {0, 0},                     // exit 0
      {1 << 8, 1 << 8},           // exit 1
      {128 << 8, 128 << 8},       // exit 128: no signal 0
      {(128 + 9) << 8, SIGKILL},  // killed by SIGKILL inside
      {(128 + 25) << 8, SIGXFSZ},
      {(128 + NSIG) << 8, (128 + NSIG) << 8},  // past the signals
      {SIGKILL, SIGKILL},  // bwrap itself killed, as a fence does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bwrap);
    const int told = EnclosedStatus(c.bwrap);
    EXPECT_EQ(told, c.status);
    // Also read through the wait macros, as a caller would do.
    if (c.bwrap == ((128 + 9) << 8)) {
      EXPECT_TRUE(WIFSIGNALED(told));
      EXPECT_EQ(WTERMSIG(told), SIGKILL);
    }
  }
}

TEST(EnclosedCommand, RunsTheProgramAfterTheFenceAndTheFilter) {
  const std::vector<std::string> command =
      EnclosedCommand("bwrap", "/tmp/d", 7, {"./p", "--x"});
  // Stops the test when there are fewer than six arguments, since end() - 6 below would then lie
  // before the beginning.
  ASSERT_GE(command.size(), 6u);
  EXPECT_EQ(command.front(), "bwrap");
  const std::vector<std::string> tail(command.end() - 6, command.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"/tmp/d", "--seccomp", "7", "--",
                                            "./p", "--x"}));
  const std::vector<std::string> unfiltered =
      EnclosedCommand("bwrap", "/tmp/d", -1, {"./p"});
  // A descriptor of -1 must leave the option out altogether, not pass "-1" on to bwrap.
  EXPECT_EQ(std::find(unfiltered.begin(), unfiltered.end(), "--seccomp"),
            unfiltered.end());
}

TEST(NoProcessFilter, IsMadeOnceAsWholeInstructions) {
  std::string bpf, err, again;
  ASSERT_TRUE(NoProcessFilter(&bpf, &err)) << err;
  EXPECT_FALSE(bpf.empty());
  EXPECT_EQ(bpf.size() % 8, 0u);  // struct sock_filter is 8 bytes
  ASSERT_TRUE(NoProcessFilter(&again, &err));
  EXPECT_EQ(again, bpf);
}

// Writes an executable script; returns its path.
std::string Script(const fs::path& path, const std::string& text) {
  // The stream is a temporary, closed at the end of this statement, so the script is complete and
  // no longer open for writing when it is run.
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all);
  return path.string();
}

TEST(WhyNotEnclosed, SaysWhyWhereBwrapCannotEnclose) {
  std::string name =
      (fs::temp_directory_path() / "portrait_enclosure_test.XXXXXX").string();
  // mkdtemp writes the real name over the X's in the string itself, so `name` is the directory's
  // path only after this call.
  ASSERT_NE(mkdtemp(name.data()), nullptr) << std::strerror(errno);
  const fs::path dir = name;
  // Writes two lines, of which the reason may quote only the first.
  const std::string refused = Script(
      dir / "refused",
      "#!/bin/sh\necho 'bwrap: setting up uid map: Permission denied' >&2\n"
      "echo second line >&2\nexit 1\n");
  // The shell kills itself without a word, so the reason ends with no colon and no quoted text.
  const std::string killed = Script(dir / "killed", "#!/bin/sh\nkill -9 $$\n");
  const struct Case {
    std::string bwrap;
    std::string why;
  } cases[] = {
      {"/nonexistent/bwrap",
       "/nonexistent/bwrap cannot be started: No such file or directory "
       "(Debian's package bubblewrap has it)"},
      {refused, refused + " exits with status 1 enclosing a program: bwrap: "
                          "setting up uid map: Permission denied"},
      {killed, killed + " is killed by signal 9 enclosing a program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bwrap);
    EXPECT_EQ(WhyNotEnclosed(c.bwrap), c.why);
    EXPECT_EQ(WhyNotEnclosed(c.bwrap), c.why);  // as tried the first time
  }
  fs::remove_all(dir);
}

TEST(WhyNotEnclosed, EnclosesWhereBubblewrapIsInstalled) {
  if (access("/usr/bin/bwrap", X_OK) != 0)
    GTEST_SKIP() << "no /usr/bin/bwrap (Debian's package bubblewrap)";
  // Only a missing bwrap skips the test; an installed one that cannot enclose fails it, and the
  // reason shows in the failure.
  EXPECT_EQ(WhyNotEnclosed("/usr/bin/bwrap"), "");
}

}  // namespace
}  // namespace portrait
