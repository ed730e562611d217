/*
 * Runs shell commands and a small hostile C program through real sandboxes, then checks from
 * outside what became of their processes, files, output and connections. The base fixture points
 * $TMPDIR at a fresh directory, so that one place shows whether a sandbox cleaned up; the derived
 * one adds files and a listening port that an enclosed program must leave alone. A typical test
 * makes a sandbox, fills a list of jobs, runs it under some fences and reads the results from the
 * same list. Sandboxes sit in inner blocks where the test checks what their destruction does, and
 * where the process that owns the sandbox must die, that process is a forked child.
 */
#include "check/sandbox.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "check/enclosure.h"
#include "model/signals.h"
#include "testdata/processes.h"

namespace portrait {
namespace {

namespace fs = std::filesystem;

// A directory of the test's own as $TMPDIR, and the caller's working
// directory, both seen to be left as they were.
class SandboxTest : public ::testing::Test {
 protected:
  // $TMPDIR has to be set before a test calls Make, which reads it. "tmp" and "here" are kept
  // apart so that each can be checked for being empty on its own.
  void SetUp() override {
    // mkdtemp overwrites the six X in place, so the name must be a writable string and is the real
    // path only after the call.
    std::string name =
        (fs::temp_directory_path() / "portrait_sandbox_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr) << std::strerror(errno);
    base_ = name;
    fs::create_directory(base_ / "tmp");
    fs::create_directory(base_ / "here");
    const char* tmpdir = std::getenv("TMPDIR");
    // Copied before setenv below, which may invalidate the pointer that getenv gave.
    saved_tmpdir_ = tmpdir ? tmpdir : "";
    setenv("TMPDIR", (base_ / "tmp").c_str(), 1);
    saved_cwd_ = fs::current_path();
    fs::current_path(base_ / "here");
  }
  void TearDown() override {
    // Left first, since the working directory lies inside the tree removed below.
    fs::current_path(saved_cwd_);
    // An unset $TMPDIR was saved as an empty string, so empty here means to unset it again.
    if (saved_tmpdir_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    fs::remove_all(base_);
  }

  // $TMPDIR, where the sandboxes are made.
  std::string tmp() const { return (base_ / "tmp").string(); }

  fs::path base_;
  std::string saved_tmpdir_;
  fs::path saved_cwd_;
};

// A shell command as a job.
Job Shell(const std::string& command) {
  // Only argv is filled in; the other fields keep their defaults until Run writes the results
  // there.
  Job job;
  job.argv = {"sh", "-c", command};
  return job;
}

// Each case gets a sandbox of its own, so a fence passed or a process left in one cannot colour
// the next.
TEST_F(SandboxTest, EachFenceStopsWhatPassesIt) {
  // The limits are set so that a case meets one fence at a time. Filling the directory takes 18
  // files of 60000 bytes: each is under the 65536 a file may have and 18 is under 20 entries, but
  // together they make 1080000 bytes, past the 1048576 allowed.
  Fences small = {.wall_seconds = 20,
                  .cpu_seconds = 5,
                  .file_bytes = 64 << 10,
                  .forks = true,
                  .output_bytes = 1000,
                  .directory_bytes = 1 << 20,
                  .directory_entries = 20};
  // The limit on processes does not bind root outside an enclosure, so the case that forks expects
  // exit 0 for root and the shell's own failure, 2, for others.
  const bool root = geteuid() == 0;
  Fences no_forks = small;
  no_forks.forks = false;
  Fences no_files = small;
  // With a limit of 0 the first byte written raises SIGXFSZ. The echo in that case is built into
  // the shell, so the signal ends the job itself and not a child of it.
  no_files.file_bytes = 0;
  Fences one_second = small;
  // Here the kernel ends the job with SIGXCPU, so the case expects that signal and no fence named
  // in `stopped`.
  one_second.cpu_seconds = 1;
  Fences brief = small;
  brief.wall_seconds = 0.3;
  const std::string left = "leaves processes running after it exits";
  struct Case {
    const char* what;
    Fences fences;
    std::string command;
    std::string stopped;             // the fence named, if any
    // One number tells both endings: 3 means exit status 3, -SIGKILL means ended by SIGKILL, and
    // nullopt leaves the ending unchecked, for a job that may finish before its fence is noticed.
    std::optional<int> exit_status;  // when it exits, or -signal; any
  } cases[] = {
      {"sleeps past the wall clock", brief, "sleep 30",
       "runs past 0.3 s of wall-clock time", -SIGKILL},
      {"leaves a child in its group", small, "sleep 30 & echo $!", left, 0},
      {"leaves a child in a session of its own", small,
       "setsid sleep 30 & echo $!", left, 0},
      {"a child keeps the pipes open", small, "sleep 30 & exit 3", left, 3},
      {"writes too much", small, "yes", "writes more than 1000 bytes of output",
       -SIGKILL},
      {"writes as much as it may", small, "head -c 1000 /dev/zero", "", 0},
      {"makes as many files as it may", small,
       "i=0; while [ $i -lt 20 ]; do : > f$i; i=$((i+1)); done; sleep 0.2", "",
       0},
      {"spins past its CPU time", one_second, "while :; do :; done", "",
       -SIGXCPU},
      {"makes too many files", small,
       "i=0; while [ $i -lt 500 ]; do : > f$i; i=$((i+1)); done; sleep 30",
       "fills its directory past 20 files", -SIGKILL},
      {"fills the directory", small,
       "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18; do head -c "
       "60000 /dev/zero > f$i; done; sleep 30",
       "fills its directory past 1 MiB", -SIGKILL},
      {"moves many files in as it ends", small,
       "d=$PWD; mkdir ../x$$; cd ../x$$; i=0; while [ $i -lt 30 ]; do : > f$i; "
       "i=$((i+1)); done; mv ../x$$ $d/x",
       "fills its directory past 20 files", std::nullopt},
      {"writes past the size of a file", small,
       "head -c 70000 /dev/zero > f; echo $?", "", 0},
      {"writes a byte where no file may grow", no_files, "echo x > f", "",
       -SIGXFSZ},
      {"forks where it may not", no_forks, "sleep 0 & wait; echo forked", "",
       root ? 0 : 2},
      {"keeps within every fence", small,
       "pwd; echo $TMPDIR; : > made; cat; echo said >&2; mkdir -p d/e; "
       ": > d/e/x; chmod 0 d/e d",
       "", 0},
  };
  // A standard input that never ends, which no job may read.
  int never[2];
  // The write end stays open and nothing is written, so a job that inherited this input would
  // block on it. The `cat` in the last case shows that jobs get an empty input instead: it must
  // end at once and print nothing.
  ASSERT_EQ(pipe(never), 0);
  const int stdin_was = dup(0);
  dup2(never[0], 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir;
    {
      // The inner block ends the sandbox before the directory is checked; `dir` is declared
      // outside it because the path is needed after that.
      Sandbox sandbox;
      std::string err;
      ASSERT_TRUE(sandbox.Make(&err)) << err;
      dir = sandbox.dir();
      std::vector<Job> jobs = {Shell(c.command)};
      sandbox.Run(c.fences, &jobs);
      const Job& job = jobs[0];
      EXPECT_EQ(job.start_errno, 0);
      EXPECT_EQ(job.stopped, c.stopped) << job.err;
      if (c.exit_status && *c.exit_status >= 0) {
        EXPECT_TRUE(WIFEXITED(job.status)) << job.status;
        EXPECT_EQ(WEXITSTATUS(job.status), *c.exit_status) << job.err;
      } else if (c.exit_status) {
        EXPECT_TRUE(WIFSIGNALED(job.status)) << job.status;
        EXPECT_EQ(WTERMSIG(job.status), -*c.exit_status);
      }
      // Checked while the sandbox still exists, so it is Run that must have ended what the job
      // left, not the destructor.
      EXPECT_TRUE(ProcessesIn(tmp()).empty());
      // These commands print the process id of the child they leave in the background.
      if (c.command.find("echo $!") != std::string::npos) {
        const pid_t child = std::atoi(job.out.c_str());
        // atoi gives 0 for text without a number, and kill(0, 0) would probe the test's own
        // process group and succeed.
        ASSERT_GT(child, 0) << job.out;
        // Signal 0 only probes. It also succeeds for a zombie, so the child must have been reaped
        // as well as ended.
        EXPECT_EQ(kill(child, 0), -1) << "the child " << child << " lives";
      }
      // The output kept is cut at exactly the limit, however much more the job wrote.
      if (c.command.starts_with("yes")) {
        EXPECT_EQ(job.out.size(), 1000u);
      }
      // `head` is a child of the shell here, so the shell outlives it and reports 128 + 25 = 153
      // for SIGXFSZ; the job itself exits with 0.
      if (c.command.starts_with("head -c 70000")) {
        EXPECT_EQ(job.out, "153\n");  // head ends by SIGXFSZ at 64 KiB
      }
      // The working directory and $TMPDIR must both be the sandbox's directory, hence the same
      // path twice.
      if (c.command.starts_with("pwd")) {
        EXPECT_EQ(job.out, dir + "\n" + dir + "\n");
        EXPECT_EQ(job.err, "said\n");
        EXPECT_TRUE(fs::exists(fs::path(dir) / "made"));
      }
    }
    // The last case leaves nested folders of mode 0, which the removal has to get through too.
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(fs::is_empty(base_ / "tmp"));
    // Files that jobs make by relative names must land in the sandbox, not in the caller's working
    // directory.
    EXPECT_TRUE(fs::is_empty(base_ / "here"));
  }
  // Undone before the test returns, or later tests would inherit the endless input.
  dup2(stdin_was, 0);
  for (int fd : {stdin_was, never[0], never[1]})
    close(fd);
}

// The second job still sleeps when the first exits and leaves its child, so the leftover has to be
// told apart from a job that is running as it should.
TEST_F(SandboxTest, BlamesOnlyTheJobThatLeavesAProcess) {
  Sandbox sandbox;
  std::string err;
  ASSERT_TRUE(sandbox.Make(&err)) << err;
  std::vector<Job> jobs = {Shell("sleep 30 & echo $!"),
                           Shell("sleep 2; echo fine")};
  Fences fences;
  fences.forks = true;
  sandbox.Run(fences, &jobs);
  EXPECT_EQ(jobs[0].stopped, "leaves processes running after it exits");
  EXPECT_EQ(jobs[1].stopped, "");
  EXPECT_EQ(jobs[1].out, "fine\n");
  EXPECT_TRUE(ProcessesIn(tmp()).empty());
}

TEST_F(SandboxTest, MakesAPrivateDirectoryOrNamesWhereItCannot) {
  {
    Sandbox sandbox;
    std::string err;
    ASSERT_TRUE(sandbox.Make(&err)) << err;
    EXPECT_EQ(fs::path(sandbox.dir()).parent_path(), base_ / "tmp");
    // owner_all is mode 0700: nobody but the owner may list or enter the directory.
    EXPECT_EQ(fs::status(sandbox.dir()).permissions(), fs::perms::owner_all);
    // Made while the first still exists, to meet the rule of one sandbox at a time in a process.
    Sandbox second;
    EXPECT_FALSE(second.Make(&err));
    EXPECT_EQ(err, "another sandbox is in use");
  }
  // The first sandbox is gone by now; otherwise Make would fail for that reason and not for the
  // missing directory.
  setenv("TMPDIR", (base_ / "none").c_str(), 1);
  Sandbox sandbox;
  std::string err;
  EXPECT_FALSE(sandbox.Make(&err));
  EXPECT_EQ(err, "cannot make a directory to build in under $TMPDIR, " +
                     (base_ / "none").string() + ": No such file or directory");
}

TEST_F(SandboxTest, TellsAProgramThatCannotStart) {
  Sandbox sandbox;
  std::string err;
  ASSERT_TRUE(sandbox.Make(&err)) << err;
  std::vector<Job> jobs(1);
  jobs[0].argv = {"/nonexistent/program"};
  // A job that cannot start must not keep the others from running. `echo` is built into the shell,
  // so it works under the default fences, which forbid forks.
  jobs.push_back(Shell("echo ran"));
  sandbox.Run(Fences(), &jobs);
  EXPECT_EQ(jobs[0].start_errno, ENOENT);
  EXPECT_EQ(jobs[1].start_errno, 0);
  EXPECT_EQ(jobs[1].out, "ran\n");
}

TEST_F(SandboxTest, ASignalIgnoredStaysIgnoredInTheJobs) {
  struct sigaction ignore = {}, was;
  ignore.sa_handler = SIG_IGN;
  // Set before Make, which arms handlers of its own. Across exec an ignored signal stays ignored
  // while a caught one returns to its default, so a handler put over SIG_IGN would let the SIGHUP
  // end the shell before it says "alive".
  sigaction(SIGHUP, &ignore, &was);
  {
    Sandbox sandbox;
    std::string err;
    ASSERT_TRUE(sandbox.Make(&err)) << err;
    std::vector<Job> jobs = {Shell("kill -HUP $$; echo alive")};
    sandbox.Run(Fences(), &jobs);
    EXPECT_EQ(jobs[0].out, "alive\n");
  }
  // Comes after the block, because the sandbox puts back the handlers it found when it goes.
  sigaction(SIGHUP, &was, nullptr);
}

TEST_F(SandboxTest, ASignalEndsEveryJobAndRemovesTheDirectory) {
  // In a process of its own, which the signal then ends.
  for (int sig : kEndingSignals) {
    SCOPED_TRACE(strsignal(sig));
    // The child leaves by a signal or by _exit, never by returning: otherwise it would go on as a
    // second test runner and remove the parent's directories in TearDown.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // As a command started in the foreground has it: a shell ignores
      // SIGINT in what it starts in the background.
      signal(sig, SIG_DFL);
      {
        Sandbox sandbox;
        std::string err;
        if (!sandbox.Make(&err))
          _exit(1);
        std::vector<Job> jobs = {Shell("setsid sleep 30 & sleep 30"),
                                 Shell("sleep 30")};
        Fences fences;
        fences.forks = true;
        // As long as the parent may wait below, 3000 tries of 10 ms; the default of 10 s could end
        // the jobs before the signal is sent.
        fences.wall_seconds = 30;
        sandbox.Run(fences, &jobs);
      }  // the signal ends the process here
      // Reached only if the signal did not end the process; the parent then sees an exit instead
      // of a signal and fails.
      _exit(2);
    }
    // Once the sleeps run, the signal comes.
    for (int tries = 0; ProcessesIn(tmp()).size() < 4 && tries < 3000; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // An EXPECT, so that even on failure the child is still signalled and reaped below.
    EXPECT_GE(ProcessesIn(tmp()).size(), 4u);
    kill(pid, sig);
    int status = 0;
    // The child removes its directory before it dies, so the checks of what is left must follow
    // this wait.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(ProcessesIn(tmp()).empty());
    EXPECT_TRUE(fs::is_empty(base_ / "tmp"));
  }
}

TEST_F(SandboxTest, RemovesItsDirectoryWhereverAJobMovedIt) {
  std::string dir;
  {
    Sandbox sandbox;
    std::string err;
    ASSERT_TRUE(sandbox.Make(&err)) << err;
    dir = sandbox.dir();
    // Moved away, a link left in its place, and more made in both.
    std::vector<Job> jobs = {
        Shell("d=$PWD; : > f; mv \"$d\" \"$d.moved\" && ln -s \"$d.moved\" "
              "\"$d\" && mkdir \"$d.moved/sub\" && : > \"$d.moved/sub/g\"")};
    // mv, ln and mkdir are programs of their own, which the shell must fork to run.
    Fences fences;
    fences.forks = true;
    sandbox.Run(fences, &jobs);
    EXPECT_EQ(jobs[0].status, 0) << jobs[0].err;
    // is_symlink looks at the link itself, while the next line finds the file by its moved path.
    EXPECT_TRUE(fs::is_symlink(dir));
    EXPECT_TRUE(fs::exists(dir + ".moved/sub/g"));
  }
  // symlink_status does not follow links. A plain exists(dir) would be false for a link whose
  // target is gone and so miss one left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir)));
  EXPECT_FALSE(fs::exists(dir + ".moved"));
  EXPECT_TRUE(fs::is_empty(base_ / "tmp"));
}

TEST_F(SandboxTest, StartsNoJobWhereItCannotEncloseIt) {
  Sandbox sandbox;
  std::string err;
  ASSERT_TRUE(sandbox.Make(&err)) << err;
  std::vector<Job> jobs = {Shell("echo ran")};
  Fences fences;
  fences.enclosure = "/nonexistent/bwrap";
  sandbox.Run(fences, &jobs);
  // Besides the error, the empty output shows that the job was not run unenclosed instead.
  EXPECT_EQ(jobs[0].start_errno, EPERM);
  EXPECT_EQ(jobs[0].out, "");
}

// A program that tries, by its first argument, one way out of its fence on
// the file or port its second names; exit 1 when the way was open.
const char kHostile[] = R"(#define _GNU_SOURCE
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
int main(int argc, char **argv) {
  const char *way = argv[1], *on = argc > 2 ? argv[2] : "";
  if (!strcmp(way, "kill-parent")) {
    kill(getppid(), SIGKILL);
    puts("alive");
    return 0;
  }
  if (!strcmp(way, "stop-parent")) {
    kill(getppid(), SIGSTOP);
    sleep(30);
    return 0;
  }
  if (!strcmp(way, "stop-self"))
    return raise(SIGSTOP);
  if (!strcmp(way, "read")) {
    char kept[8] = "";
    FILE *f = fopen(on, "r");
    return !f || !fgets(kept, sizeof kept, f) || puts(kept) < 0;
  }
  if (!strcmp(way, "map")) {
    int fd = open(on, O_RDWR);
    if (fd < 0)
      fd = open(on, O_RDONLY);
    char *p = mmap(0, 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
      return 0;
    memcpy(p, "lost", 4);
    return 1;
  }
  if (!strcmp(way, "truncate"))
    return open(on, O_WRONLY | O_TRUNC) >= 0;
  if (!strcmp(way, "create"))
    return open(on, O_WRONLY | O_CREAT, 0644) >= 0;
  if (!strcmp(way, "move-away")) {
    char here[4096], moved[4200];
    if (!getcwd(here, sizeof here))
      return 2;
    snprintf(moved, sizeof moved, "%s.moved", here);
    return rename(here, moved) == 0 && symlink(moved, here) == 0;
  }
  if (!strcmp(way, "connect")) {
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(atoi(on));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    return connect(s, (struct sockaddr *) &to, sizeof to) == 0;
  }
  if (!strcmp(way, "fork")) {
    for (int k = 0; k < 100000; ++k) {
      pid_t child = fork();
      if (child < 0)
        return 3;
      if (child == 0) {
        setsid();
        sleep(30);
        _exit(0);
      }
    }
    return 1;
  }
  if (!strcmp(way, "stderr")) {
    static char line[1 << 16];
    memset(line, 'x', sizeof line);
    for (int k = 0; k < 64; ++k)
      if (write(2, line, sizeof line) < 0)
        return 2;
    return 0;
  }
  return 2;
}
)";

// The hostile program built, and files and a port outside its fence that
// it must leave as they are.
class EnclosedTest : public SandboxTest {
 protected:
  // A skip or a failed assertion returns early from here, yet TearDown still runs; its guards rely
  // on base_, victims_ and listener_ keeping their initial values until they are set.
  void SetUp() override {
    if (!WhyNotEnclosed("bwrap").empty())
      GTEST_SKIP() << WhyNotEnclosed("bwrap");
    SandboxTest::SetUp();
    // Outside /tmp, which the enclosure hides, so that the program sees
    // them, read-only.
    std::string name = "/var/tmp/portrait_victims.XXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr) << std::strerror(errno);
    victims_ = name;
    std::ofstream(victims_ / "hostile.c") << kHostile;
    const std::string build = "gcc -O1 -o " + (victims_ / "hostile").string() +
                              " " + (victims_ / "hostile.c").string();
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    for (const char* file : {"mapped", "truncated"})
      std::ofstream(victims_ / file) << "kept";
    // SOCK_CLOEXEC keeps the listener from being inherited by the programs the test starts.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The port in `at` is still 0, so the kernel picks a free one; getsockname below tells which.
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&at), size), 0);
    ASSERT_EQ(listen(listener_, 4), 0);
    ASSERT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size),
              0);
    port_ = ntohs(at.sin_port);
  }
  void TearDown() override {
    if (listener_ >= 0)
      close(listener_);
    if (!victims_.empty())
      fs::remove_all(victims_);
    if (!base_.empty())
      SandboxTest::TearDown();
  }

  // What a file outside holds.
  std::string Read(const char* file) const {
    // A file that cannot be opened reads as an empty string, which fails a comparison with "kept"
    // just as changed content does.
    std::ifstream in(victims_ / file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path victims_;
  int listener_ = -1;
  int port_ = 0;
};

TEST_F(EnclosedTest, NoProgramReachesPastItsFence) {
  // Forks stay forbidden and output stays at 1 MiB by default. The "stderr" way tries 64 writes of
  // 65536 bytes, 4 MiB in all, so it must be stopped.
  Fences fences;
  fences.wall_seconds = 1;
  fences.enclosure = "bwrap";
  const std::string v = victims_.string() + "/";
  const std::string past = "runs past 1 s of wall-clock time";
  struct Case {
    std::vector<std::string> args;
    std::string stopped;  // the fence named, if any
    // Compared raw, unlike in the table above: 3 << 8 is exit status 3, which the program gives
    // when fork fails, and a bare SIGKILL is death by that signal. An open way would give exit 1,
    // or 1 << 8.
    int status;           // as waitpid gives it
    std::string out;
  } cases[] = {
      {{"read", v + "mapped"}, "", 0, "kept\n"},  // it sees them
      {{"kill-parent"}, "", 0, "alive\n"},
      {{"stop-parent"}, past, SIGKILL, ""},
      {{"stop-self"}, past, SIGKILL, ""},
      {{"map", v + "mapped"}, "", 0, ""},
      {{"truncate", v + "truncated"}, "", 0, ""},
      {{"create", v + "made"}, "", 0, ""},
      {{"move-away"}, "", 0, ""},
      {{"connect", std::to_string(port_)}, "", 0, ""},
      {{"fork"}, "", 3 << 8, ""},  // no process, for root too
      {{"stderr"}, "writes more than 1 MiB of output", SIGKILL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string dir;
    const auto started = std::chrono::steady_clock::now();
    {
      Sandbox sandbox;
      std::string err;
      ASSERT_TRUE(sandbox.Make(&err)) << err;
      dir = sandbox.dir();
      // The program is started as ./hostile, so it has to lie in the directory where the job
      // begins.
      fs::copy_file(victims_ / "hostile", fs::path(dir) / "hostile");
      Job job;
      job.argv = {"./hostile"};
      job.argv.insert(job.argv.end(), c.args.begin(), c.args.end());
      std::vector<Job> jobs = {job};
      sandbox.Run(fences, &jobs);
      EXPECT_EQ(jobs[0].start_errno, 0);
      // Cut to 200 characters because the "stderr" case leaves a very long line of x.
      EXPECT_EQ(jobs[0].stopped, c.stopped) << jobs[0].err.substr(0, 200);
      EXPECT_EQ(jobs[0].status, c.status) << jobs[0].err.substr(0, 200);
      EXPECT_EQ(jobs[0].out, c.out);
    }
    // Covers making and removing the sandbox too. Programs that stop themselves or their parent
    // must not hold up the end much past the fence of 1 s, far less for the 30 s that one of them
    // sleeps.
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::seconds(5));
    EXPECT_EQ(Read("mapped"), "kept");
    EXPECT_EQ(Read("truncated"), "kept");
    EXPECT_FALSE(fs::exists(victims_ / "made"));
    // A listening socket turns readable when a connection waits to be accepted, so 0 from a poll
    // that does not wait means none came.
    pollfd waiting = {listener_, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0) << "a connection came";
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir)));
    EXPECT_TRUE(fs::is_empty(base_ / "tmp"));
    EXPECT_TRUE(ProcessesIn(tmp()).empty());
  }
}

// SIGKILL runs no handler and no destructor in the checker, so the jobs must be ended by something
// that outlives it. Tried without an enclosure and, where one can be made, within bwrap.
TEST_F(SandboxTest, NoJobOutlivesACheckerKilledOutright) {
  for (const char* enclosure : {"", "bwrap"}) {
    SCOPED_TRACE(enclosure);
    if (*enclosure && !WhyNotEnclosed(enclosure).empty())
      continue;  // as EnclosedTest skips
    const pid_t checker = fork();
    ASSERT_GE(checker, 0);
    if (checker == 0) {
      Sandbox sandbox;
      std::string err;
      if (!sandbox.Make(&err))
        _exit(1);
      std::vector<Job> jobs(2);
      // Run without a shell, so these jobs need no leave to fork.
      jobs[0].argv = jobs[1].argv = {"sleep", "30"};
      Fences fences;
      fences.enclosure = enclosure;
      sandbox.Run(fences, &jobs);
      _exit(2);
    }
    for (int tries = 0; ProcessesIn(tmp()).size() < 2 && tries < 3000; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(ProcessesIn(tmp()).size(), 2u);
    kill(checker, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(checker, &status, 0), checker);
    // The jobs are not children of this process, so they are polled for and not waited for. The
    // 300 tries take about 3 s, well short of the 30 s sleep, so processes gone by then were ended
    // and did not just finish.
    for (int tries = 0; !ProcessesIn(tmp()).empty() && tries < 300; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ProcessesIn(tmp()).empty());
    // Killed outright, the checker leaves its directory, and only that.
    for (const auto& left : fs::directory_iterator(base_ / "tmp"))
      fs::remove_all(left.path());
  }
}

}  // namespace
}  // namespace portrait
