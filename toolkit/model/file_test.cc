#include "model/file.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace portrait {
namespace {

namespace fs = std::filesystem;

constexpr char kNew[] = "new text\n";

// A directory of the test's own, removed after it.
fs::path MakeDirectory() {
  std::string name =
      (fs::temp_directory_path() / "portrait_file_test.XXXXXX").string();
  EXPECT_NE(mkdtemp(name.data()), nullptr) << std::strerror(errno);
  return name;
}

// The text of the file at `path`, read without the code under test.
std::string Text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes a regular file at `path` holding "old".
void Put(const fs::path& path) { std::ofstream(path) << "old"; }

// The lstat mode of `path` (0 when there is nothing there).
mode_t Mode(const fs::path& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Whatever a target needs beyond the file system.
struct Scene {
  fs::path dir;
  int reader = -1;   // the read end of a FIFO, held open
  int held = -1;     // a file held open, written through /proc/self/fd
  std::string skip;  // why the target cannot be made here
  fs::path device;   // the character device written, when one is
};

// What the file open as `fd` holds, from its start.
std::string Held(int fd) {
  std::string text(1 << 12, '\0');
  const ssize_t got = pread(fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// Holds open a file at `path` of a text longer than kNew, read and written
// through `scene->held`; its path in /proc.
std::string HoldLonger(Scene* s, const fs::path& path) {
  std::ofstream(path) << std::string(1000, 'o');
  s->held = open(path.c_str(), O_RDWR);
  EXPECT_GE(s->held, 0) << std::strerror(errno);
  return "/proc/self/fd/" + std::to_string(s->held);
}

struct OutputCase {
  const char* name;
  std::string (*make)(Scene*);  // builds the target; the path to write
  const char* error;            // the message after the path, if refused
  void (*check)(const Scene&);  // what a write that works leaves
};

// Names a case in gtest's messages.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

const OutputCase kOutputs[] = {
    {"RegularFile",
     [](Scene* s) {
       Put(s->dir / "a.c");
       chmod((s->dir / "a.c").c_str(), 0640);
       return (s->dir / "a.c").string();
     },
     nullptr,
     [](const Scene& s) {
       EXPECT_EQ(Text(s.dir / "a.c"), kNew);
       EXPECT_EQ(Mode(s.dir / "a.c"), S_IFREG | 0640u);
     }},
    {"NewFile", [](Scene* s) { return (s->dir / "a.c").string(); }, nullptr,
     [](const Scene& s) {
       const mode_t mask = umask(0);
       umask(mask);
       EXPECT_EQ(Text(s.dir / "a.c"), kNew);
       EXPECT_EQ(Mode(s.dir / "a.c"), S_IFREG | (0666 & ~mask));
     }},
    {"Symlink",
     [](Scene* s) {
       Put(s->dir / "real.c");
       fs::create_symlink("real.c", s->dir / "link");
       return (s->dir / "link").string();
     },
     nullptr,
     [](const Scene& s) {
       EXPECT_EQ(fs::read_symlink(s.dir / "link"), "real.c");
       EXPECT_EQ(Text(s.dir / "real.c"), kNew);
     }},
    {"RelativeLinksFromAnotherDirectory",
     [](Scene* s) {
       Put(s->dir / "real.c");
       fs::create_directory(s->dir / "sub");
       fs::create_symlink("../hop", s->dir / "sub" / "link");
       fs::create_symlink("real.c", s->dir / "hop");
       return (s->dir / "sub" / "link").string();
     },
     nullptr,
     [](const Scene& s) {
       EXPECT_TRUE(S_ISLNK(Mode(s.dir / "sub" / "link")));
       EXPECT_TRUE(S_ISLNK(Mode(s.dir / "hop")));
       EXPECT_EQ(Text(s.dir / "real.c"), kNew);
     }},
    {"DanglingSymlink",
     [](Scene* s) {
       fs::create_symlink("made.c", s->dir / "link");
       return (s->dir / "link").string();
     },
     nullptr,
     [](const Scene& s) {
       EXPECT_TRUE(S_ISLNK(Mode(s.dir / "link")));
       EXPECT_EQ(Text(s.dir / "made.c"), kNew);
     }},
    {"DanglingRelativeChain",
     // Each link taken from its own directory: sub/link leads to hop beside
     // sub, and hop to made.c beside it, which is made there.
     [](Scene* s) {
       fs::create_directory(s->dir / "sub");
       fs::create_symlink("../hop", s->dir / "sub" / "link");
       fs::create_symlink("made.c", s->dir / "hop");
       return (s->dir / "sub" / "link").string();
     },
     nullptr,
     [](const Scene& s) {
       EXPECT_TRUE(S_ISLNK(Mode(s.dir / "sub" / "link")));
       EXPECT_TRUE(S_ISLNK(Mode(s.dir / "hop")));
       EXPECT_EQ(Text(s.dir / "made.c"), kNew);
       EXPECT_EQ(Mode(s.dir / "sub" / "made.c"), 0u);
     }},
    {"FortyLinks",
     // As many links as the system follows in one path.
     [](Scene* s) {
       for (int k = 0; k < 40; ++k)
         fs::create_symlink("l" + std::to_string(k + 1),
                            s->dir / ("l" + std::to_string(k)));
       return (s->dir / "l0").string();
     },
     nullptr, [](const Scene& s) { EXPECT_EQ(Text(s.dir / "l40"), kNew); }},
    {"FortyOneLinks",
     [](Scene* s) {
       for (int k = 0; k < 41; ++k)
         fs::create_symlink("l" + std::to_string(k + 1),
                            s->dir / ("l" + std::to_string(k)));
       return (s->dir / "l0").string();
     },
     ": Too many levels of symbolic links", nullptr},
    {"SetUserIdFileOfOnesOwn",
     // The owner stays, so the whole mode does, set-user-ID, set-group-ID
     // and sticky bits too.
     [](Scene* s) {
       Put(s->dir / "a.c");
       chmod((s->dir / "a.c").c_str(), 07751);
       return (s->dir / "a.c").string();
     },
     nullptr,
     [](const Scene& s) {
       EXPECT_EQ(Text(s.dir / "a.c"), kNew);
       EXPECT_EQ(Mode(s.dir / "a.c"), S_IFREG | 07751u);
     }},
    {"FifoWithReader",
     [](Scene* s) {
       const fs::path fifo = s->dir / "fifo";
       EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
       // Held open without waiting, so the write finds its reader; the text
       // is small enough for the pipe to hold until read back.
       s->reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
       return fifo.string();
     },
     nullptr,
     [](const Scene& s) {
       EXPECT_TRUE(S_ISFIFO(Mode(s.dir / "fifo")));
       char buf[64];
       const ssize_t got = read(s.reader, buf, sizeof buf);
       EXPECT_EQ(std::string(buf, got > 0 ? got : 0), kNew);
     }},
    {"FifoWithoutReader",
     // Refused at once: no one would ever take the text.
     [](Scene* s) {
       const fs::path fifo = s->dir / "fifo";
       EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
       return fifo.string();
     },
     ": a FIFO that no process is reading", nullptr},
    {"UnlinkedFileThroughProc",
     // A file no name leads to any more, written where it is: the whole of
     // it is the new text, none of the old tail after it.
     [](Scene* s) {
       const std::string path = HoldLonger(s, s->dir / "gone.c");
       fs::remove(s->dir / "gone.c");
       return path;
     },
     nullptr, [](const Scene& s) { EXPECT_EQ(Held(s.held), kNew); }},
    {"NamedFileThroughProc",
     // A file that has a name is replaced at its name, as any other.
     [](Scene* s) { return HoldLonger(s, s->dir / "a.c"); }, nullptr,
     [](const Scene& s) {
       EXPECT_EQ(Text(s.dir / "a.c"), kNew);
       EXPECT_EQ(Held(s.held), std::string(1000, 'o'));
     }},
    {"CharacterDevice",
     [](Scene* s) {
       // A null device of the test's own, which only root may make, and
       // which a file system mounted nodev refuses to open; the system's
       // own, which any user may write, where this one cannot be had.
       s->device = s->dir / "null";
       int fd = -1;
       if (mknod(s->device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
         fd = open(s->device.c_str(), O_WRONLY);
       else
         EXPECT_EQ(errno, EPERM) << std::strerror(errno);
       if (fd < 0)
         s->device = "/dev/null";
       if (fd < 0 && (fd = open(s->device.c_str(), O_WRONLY)) < 0)
         s->skip = "open: " + std::string(std::strerror(errno));
       close(fd);
       return s->device.string();
     },
     nullptr, [](const Scene& s) { EXPECT_TRUE(S_ISCHR(Mode(s.device))); }},
    {"LongestName",
     [](Scene* s) { return (s->dir / std::string(250, 'n')).string(); },
     nullptr,
     [](const Scene& s) {
       EXPECT_EQ(Text(s.dir / std::string(250, 'n')), kNew);
     }},
    {"Directory",
     [](Scene* s) {
       fs::create_directory(s->dir / "d");
       return (s->dir / "d").string();
     },
     ": Is a directory", nullptr},
    {"SymlinkToDirectory",
     [](Scene* s) {
       fs::create_directory(s->dir / "d");
       fs::create_symlink("d", s->dir / "link");
       return (s->dir / "link").string();
     },
     ": Is a directory", nullptr},
    {"EmptyPath", [](Scene*) { return std::string(); },
     "cannot write to an empty path", nullptr},
    {"MissingDirectory",
     [](Scene* s) { return (s->dir / "no" / "a.c").string(); },
     ": No such file or directory", nullptr},
};

class OutputTest : public ::testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override { scene_.dir = MakeDirectory(); }
  void TearDown() override {
    for (int fd : {scene_.reader, scene_.held})
      if (fd >= 0)
        close(fd);
    fs::remove_all(scene_.dir);
  }

  // Writes kNew to the case's target with `write`, and holds what it did
  // to what the case expects.
  void WriteAndCheck(bool (*write)(const std::string&, std::string*)) {
    const OutputCase& c = GetParam();
    const std::string path = c.make(&scene_);
    if (!scene_.skip.empty())
      GTEST_SKIP() << scene_.skip;
    std::string err;
    const bool wrote = write(path, &err);
    if (c.error) {
      EXPECT_FALSE(wrote);
      EXPECT_EQ(err, path + c.error);
    } else {
      ASSERT_TRUE(wrote) << err;
      c.check(scene_);
    }
    for (const auto& entry : fs::recursive_directory_iterator(scene_.dir))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }

  Scene scene_;
};

TEST_P(OutputTest, WritesWhereAShellWouldAndLeavesNoTemporary) {
  WriteAndCheck([](const std::string& path, std::string* err) {
    return WriteFileAtomically(path, kNew, err);
  });
}

// An output set of one writes each target as WriteFileAtomically does.
TEST_P(OutputTest, AnOutputSetWritesTheSame) {
  WriteAndCheck([](const std::string& path, std::string* err) {
    OutputSet set;
    return set.Prepare(path, kNew, err) && set.Commit(err);
  });
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputTest, ::testing::ValuesIn(kOutputs),
                         [](const auto& info) { return info.param.name; });

// Makes a file of `size` bytes that takes no room on the disk.
fs::path Sparse(const fs::path& path, off_t size) {
  std::ofstream{path};
  EXPECT_EQ(truncate(path.c_str(), size), 0) << std::strerror(errno);
  return path;
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("portrait_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileTest, WritesReplacesAndKeepsTheMode) {
  const std::string path = (dir_ / "a.c").string();
  std::string err, back;
  ASSERT_TRUE(WriteFileAtomically(path, "one", &err)) << err;
  ASSERT_TRUE(ReadFile(path, &back, &err));
  EXPECT_EQ(back, "one");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "two", &err)) << err;
  ASSERT_TRUE(ReadFile(path, &back, &err));
  EXPECT_EQ(back, "two");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only the file itself is left: no temporary beside it.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A replace is a new file renamed over the old one: a reader that holds
// the old one open still reads it whole, and one that opens the path reads
// the old text or the new, never a part of either.
TEST_F(FileTest, AReplaceIsANewFileAndAReaderNeverSeesHalfOfOne) {
  const std::string path = (dir_ / "a.c").string();
  const std::string one(1 << 18, '1'), two(1 << 18, '2');
  std::string err;
  ASSERT_TRUE(WriteFileAtomically(path, one, &err)) << err;
  struct stat before, after;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  const int held = open(path.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_TRUE(WriteFileAtomically(path, two, &err)) << err;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  std::string old(one.size() + 1, '\0');
  EXPECT_EQ(pread(held, old.data(), old.size(), 0),
            static_cast<ssize_t>(one.size()));
  EXPECT_EQ(old.substr(0, one.size()), one);
  close(held);
  // A reader beside a writer that replaces the file again and again.
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int k = 0; k < 40; ++k) {
      std::string why;
      EXPECT_TRUE(WriteFileAtomically(path, k % 2 ? one : two, &why)) << why;
    }
    done = true;
  });
  size_t reads = 0, mixed = 0;
  while (!done || reads == 0) {
    const std::string text = Text(path);
    ++reads;
    mixed += text != one && text != two;
  }
  writer.join();
  EXPECT_EQ(mixed, 0u) << "of " << reads << " reads";
}

// Runs `argv`, found on PATH, with no output; whether it exited 0.
bool Runs(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(args[0], args.data());
    std::_Exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Who replaces a file that another user or group holds. As root, nobody,
// in a child of its own with no group but nogroup, the file given away by
// chown; as any other user, that user, the file given to root by sudo.
struct Writer {
  uid_t uid = geteuid();
  gid_t gid = getegid();
  std::string unavailable;  // why the cases cannot be set up here

  Writer() {
    if (geteuid() == 0) {
      uid = gid = 65534;
      return;
    }
    std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)));
    groups.resize(static_cast<size_t>(
        getgroups(static_cast<int>(groups.size()), groups.data())));
    if (std::find(groups.begin(), groups.end(), 0) != groups.end())
      unavailable =
          "this user is in root's group, which the cases need it "
          "to be outside";
    else if (!Runs({"sudo", "-n", "true"}))
      unavailable =
          "giving a file to root needs root, or sudo without a "
          "password";
  }

  // Gives `path` to `owner` and `group` with `mode` (after the owner, as
  // chown takes the set-ID bits away).
  bool Give(const fs::path& path, uid_t owner, gid_t group, mode_t mode) const {
    if (geteuid() == 0)
      return chown(path.c_str(), owner, group) == 0 &&
             chmod(path.c_str(), mode) == 0;
    return Runs({"sudo", "-n", "chown",
                 std::to_string(owner) + ":" + std::to_string(group),
                 path.string()}) &&
           Runs({"sudo", "-n", "chmod", fmt::format("{:o}", mode),
                 path.string()});
  }

  // Replaces `path` with kNew as this writer; whether that worked.
  bool Write(const fs::path& path) const {
    std::string err;
    if (geteuid() != 0)
      return WriteFileAtomically(path.string(), kNew, &err);
    const pid_t child = fork();
    if (child == 0) {
      const bool ok = setgroups(0, nullptr) == 0 && setgid(gid) == 0 &&
                      setuid(uid) == 0 &&
                      WriteFileAtomically(path.string(), kNew, &err);
      std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

// The set-user-ID and set-group-ID bits stay only where the owner and the
// group do, as cp -p keeps them: a replaced file that comes to belong to
// the writer, or to the writer's group, never grants the writer's rights
// through them. Elsewhere the whole mode stays.
TEST_F(FileTest, TheSetIdBitsStayOnlyWithTheirOwnerAndGroup) {
  const Writer writer;
  if (!writer.unavailable.empty())
    GTEST_SKIP() << writer.unavailable;
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  enum Who { kRoot, kTheWriter };
  const struct {
    const char* name;
    Who owner, group;
    mode_t mode, after;
  } cases[] = {
      {"another user's file", kRoot, kRoot, 06777, 0777},
      {"another user's file in one's group", kRoot, kTheWriter, 06775, 0775},
      {"a file of one's own in a group not one's own", kTheWriter, kRoot, 02775,
       0775},
      {"a file of one's own and one's group", kTheWriter, kTheWriter, 06775,
       06775},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / "a.c";
    Put(path);
    ASSERT_TRUE(writer.Give(path, c.owner == kRoot ? 0 : writer.uid,
                            c.group == kRoot ? 0 : writer.gid, c.mode));
    ASSERT_EQ(Mode(path), S_IFREG | c.mode);
    ASSERT_TRUE(writer.Write(path));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(Text(path), kNew);
    EXPECT_EQ(st.st_uid, writer.uid);
    EXPECT_EQ(st.st_gid, writer.gid);
    EXPECT_EQ(st.st_mode, S_IFREG | c.after);
    fs::remove(path);
  }
}

TEST_F(FileTest, FailureLeavesNothing) {
  std::string err;
  EXPECT_FALSE(WriteFileAtomically((dir_ / "no" / "a.c").string(), "x", &err));
  EXPECT_NE(err.find("no/a.c"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(dir_));
  std::string back;
  EXPECT_FALSE(ReadFile((dir_ / "missing").string(), &back, &err));
}

TEST(ReadFileTest, RefusesWhatIsNoTextOrTooLong) {
  const std::string too_long =
      ": larger than 16 MiB; portrait_forge reads inputs up to that size";
  const off_t limit = static_cast<off_t>(kMaxInputBytes);
  const fs::path dir = MakeDirectory();
  fs::create_directory(dir / "d");
  const struct {
    fs::path path;
    std::string error;  // empty when the read works
  } cases[] = {
      {dir / "d", ": Is a directory"},
      {dir / "missing", ": No such file or directory"},
      {Sparse(dir / "over", limit + 1), too_long},
      {Sparse(dir / "at", limit), ""},
      {"/dev/zero", too_long},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "stale", err;
    EXPECT_EQ(ReadFile(c.path, &text, &err), c.error.empty());
    if (c.error.empty())
      EXPECT_EQ(text.size(), kMaxInputBytes);
    else
      EXPECT_EQ(err, c.path.string() + c.error);
  }
  fs::remove_all(dir);
}

TEST(TemporaryFileTest, SignalsRemoveItAndHandlersComeBack) {
  const fs::path dir = MakeDirectory();
  const std::string pattern = (dir / ".t.XXXXXX").string();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(sig);
    EXPECT_EXIT(
        {
          std::signal(sig, SIG_DFL);
          TemporaryFile tmp;
          int fd;
          std::string err;
          if (tmp.Create(pattern, "t", &fd, &err))
            std::raise(sig);
          std::fprintf(stderr, "%s\n", err.c_str());
          std::_Exit(1);
        },
        ::testing::KilledBySignal(sig), "");
    EXPECT_TRUE(fs::is_empty(dir));
  }
  // Without a signal, the file goes with the object, and the handler that
  // was there before is back.
  struct sigaction before, after;
  sigaction(SIGTERM, nullptr, &before);
  {
    TemporaryFile tmp;
    int fd;
    std::string err;
    ASSERT_TRUE(tmp.Create(pattern, "t", &fd, &err)) << err;
    close(fd);
    EXPECT_FALSE(fs::is_empty(dir));
  }
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// An input that must be a regular file is refused at once when it is not:
// a FIFO with no writer leaves the reader waiting for nothing.
TEST(ReadRegularFileTest, RefusesAllButARegularFile) {
  const fs::path dir = MakeDirectory();
  Put(dir / "plain");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0) << std::strerror(errno);
  const struct {
    std::string path;
    std::string error;  // "" when it is read
  } cases[] = {
      {(dir / "plain").string(), ""},
      {(dir / "fifo").string(), ": not a regular file"},
      {"/dev/null", ": not a regular file"},
      {dir.string(), ": Is a directory"},
      {(dir / "none").string(), ": No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string text = "stale", err;
    const bool read = ReadRegularFile(c.path, &text, &err, 100);
    EXPECT_EQ(read, c.error.empty()) << c.path;
    EXPECT_EQ(text, c.error.empty() ? "old" : "") << c.path;
    if (!c.error.empty()) {
      EXPECT_EQ(err, c.path + c.error);
    }
  }
  std::string text, err;
  EXPECT_FALSE(ReadRegularFile((dir / "plain").string(), &text, &err, 2));
  EXPECT_NE(err.find("larger than 2 bytes"), std::string::npos) << err;
  fs::remove_all(dir);
}

// Each kind of file told apart, by path or descriptor, links followed.
TEST(FileTypeTest, TellsEachKind) {
  const fs::path dir = MakeDirectory();
  Put(dir / "plain");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0) << std::strerror(errno);
  fs::create_symlink("plain", dir / "link");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const struct {
    FileAt at;
    unsigned type;
  } cases[] = {
      {{(dir / "plain").string()}, S_IFREG},
      {{(dir / "link").string()}, S_IFREG},
      {{(dir / "fifo").string()}, S_IFIFO},
      {{dir.string()}, S_IFDIR},
      {{"/dev/null"}, S_IFCHR},
      {{(dir / "none").string()}, 0},
      {{"", ends[1]}, S_IFIFO},
      {{"/proc/self/fd/" + std::to_string(ends[0])}, S_IFIFO},
      {{"", 1000}, 0},  // no descriptor open there
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileType(c.at), c.type) << c.at.path << " " << c.at.fd;
  close(ends[0]);
  close(ends[1]);
  fs::remove_all(dir);
}

TEST(SameFileTest, NamesOfOneFileAndOfTwo) {
  const fs::path dir = MakeDirectory();
  Put(dir / "a");
  Put(dir / "b");
  fs::create_hard_link(dir / "a", dir / "hard");
  fs::create_symlink("a", dir / "soft");
  fs::create_directory(dir / "sub");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  const struct {
    std::string one, other;
    bool same;
  } cases[] = {
      {"a", (dir / "a").string(), true},
      {"a", "./sub/../a", true},
      {"a", "hard", true},
      {"a", "soft", true},
      {"a", "b", false},
      // Files not there yet: the same once resolved, or not.
      {"new", "sub/../new", true},
      {"soft_new", (dir / "soft_new").string(), true},
      {"new", "sub/new", false},
      // A dangling link is where the file it names would be made.
      {"dangling", "sub/made", true},
      {"dangling", "made", false},
  };
  fs::create_symlink("sub/made", dir / "dangling");
  for (const auto& c : cases) {
    EXPECT_EQ(SameFile(c.one, c.other), c.same) << c.one << " " << c.other;
    EXPECT_EQ(SameFile(c.other, c.one), c.same) << c.other << " " << c.one;
  }
  // A file open as a descriptor is the file at its path, and at no other;
  // a descriptor is never the same as a file not there.
  const int fd = open("a", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(SameFile(FileAt{"", fd}, FileAt{"hard"}));
  EXPECT_TRUE(
      SameFile(FileAt{"/proc/self/fd/" + std::to_string(fd)}, FileAt{"a"}));
  EXPECT_FALSE(SameFile(FileAt{"", fd}, FileAt{"b"}));
  EXPECT_FALSE(SameFile(FileAt{"", fd}, FileAt{"new"}));
  close(fd);
  fs::current_path(cwd);
  fs::remove_all(dir);
}

// A set of outputs is written all or none: one that cannot be made ready
// leaves every file as it was and no temporary behind; once all are ready,
// each takes its place.
TEST(OutputSetTest, WritesAllOrNone) {
  const fs::path dir = MakeDirectory();
  Put(dir / "a");
  fs::create_directory(dir / "taken");
  {
    OutputSet set;
    std::string err;
    ASSERT_TRUE(set.Prepare((dir / "a").string(), kNew, &err)) << err;
    ASSERT_TRUE(set.Prepare((dir / "b").string(), kNew, &err)) << err;
    EXPECT_FALSE(set.Prepare((dir / "taken").string(), kNew, &err));
    EXPECT_EQ(err, (dir / "taken").string() + ": Is a directory");
    EXPECT_FALSE(set.Prepare((dir / "no" / "c").string(), kNew, &err));
    EXPECT_EQ(err, (dir / "no" / "c").string() + ": No such file or directory");
  }
  EXPECT_EQ(Text(dir / "a"), "old");
  EXPECT_FALSE(fs::exists(dir / "b"));
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    entries += entry.path().filename() != "taken";
  EXPECT_EQ(entries, 1u);  // a alone
  {
    OutputSet set;
    std::string err;
    ASSERT_TRUE(set.Prepare((dir / "a").string(), kNew, &err)) << err;
    ASSERT_TRUE(set.Prepare((dir / "b").string(), kNew, &err)) << err;
    ASSERT_TRUE(set.Prepare("/dev/null", kNew, &err)) << err;
    // Ready, and not in place yet.
    EXPECT_EQ(Text(dir / "a"), "old");
    EXPECT_FALSE(fs::exists(dir / "b"));
    ASSERT_TRUE(set.Commit(&err)) << err;
  }
  EXPECT_EQ(Text(dir / "a"), kNew);
  EXPECT_EQ(Text(dir / "b"), kNew);
  fs::remove_all(dir / "taken");
  entries = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2u);  // no temporary left
  fs::remove_all(dir);
}

// Several temporary files at once: a signal removes every one.
TEST(TemporaryFileTest, ASignalRemovesEveryOne) {
  const fs::path dir = MakeDirectory();
  const std::string pattern = (dir / ".t.XXXXXX").string();
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, SIG_DFL);
        TemporaryFile one;
        TemporaryFile two;
        TemporaryFile three;
        int fd;
        std::string err;
        if (one.Create(pattern, "t", &fd, &err) &&
            two.Create(pattern, "t", &fd, &err) &&
            three.Create(pattern, "t", &fd, &err))
          std::raise(SIGTERM);
        std::fprintf(stderr, "%s\n", err.c_str());
        std::_Exit(1);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace portrait
