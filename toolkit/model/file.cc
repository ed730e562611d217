#include "model/file.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/signals.h"

namespace portrait {

namespace {

// `path: reason`, the form of every message here.
std::string Failure(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

// `bytes` as a message gives it: in MiB when whole ones, else in bytes.
std::string SizeText(size_t bytes) {
  const size_t mib = size_t{1} << 20;
  if (bytes % mib == 0 && bytes > 0)
    return fmt::format("{} MiB", bytes / mib);
  return fmt::format("{} bytes", bytes);
}

// Appends what `fd` holds to `contents` until the end or `limit` bytes in
// all; false with errno when a read fails.
bool ReadAtMost(int fd, size_t limit, std::string* contents) {
  // Read through a buffer of its own, so that the text grows by what came
  // and is never filled ahead of it.
  char buffer[1 << 14];
  while (contents->size() < limit) {
    const size_t want = std::min(limit - contents->size(), sizeof buffer);
    const ssize_t got = read(fd, buffer, want);
    if (got == 0)
      return true;
    if (got < 0 && errno != EINTR)
      return false;
    if (got > 0)
      contents->append(buffer, static_cast<size_t>(got));
  }
  return true;
}

// Writes all of `data` to `fd`; false with errno when a write fails.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t wrote = write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno != EINTR)
      return false;
    if (wrote > 0)
      done += static_cast<size_t>(wrote);
  }
  return true;
}

// The directory of `path` with its slash ("" for a bare name).
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// What the symbolic link at `link` holds; false with errno.
bool ReadLink(const std::string& link, std::string* to) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink(link.c_str(), buf.data(), buf.size());
    if (n < 0)
      return false;
    if (static_cast<size_t>(n) < buf.size()) {
      *to = buf.substr(0, static_cast<size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

// The path at the end of the chain of symbolic links from `path`, whether
// or not a file is there; each relative link is taken from its own
// directory, as the system takes it.
bool FollowLinks(const std::string& path, std::string* file, std::string* err) {
  std::string at = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st;
    const bool there = lstat(at.c_str(), &st) == 0;
    if (!there && errno != ENOENT) {
      *err = Failure(path, errno);
      return false;
    }
    std::string to;
    if (!there || !S_ISLNK(st.st_mode)) {
      *file = at;
      return true;
    }
    if (!ReadLink(at, &to)) {
      *err = Failure(path, errno);
      return false;
    }
    at = to.starts_with('/') ? to : DirectoryOf(at) + to;
  }
  *err = Failure(path, ELOOP);
  return false;
}

// Where and how a path is written.
struct Destination {
  enum { kReplace, kInPlace } way = kReplace;
  std::string file;  // the file replaced or written through
  bool exists = false;
  struct stat old;  // the file there, if it exists
};

// Where and how to write `path`; a directory is refused here.
bool FindDestination(const std::string& path, Destination* t,
                     std::string* err) {
  t->exists = stat(path.c_str(), &t->old) == 0;
  if (!t->exists && errno != ENOENT) {
    *err = Failure(path, errno);
    return false;
  }
  if (t->exists && S_ISDIR(t->old.st_mode)) {
    *err = Failure(path, EISDIR);
    return false;
  }
  t->file = path;
  if (t->exists && !S_ISREG(t->old.st_mode)) {
    t->way = Destination::kInPlace;
    return true;
  }
  if (!FollowLinks(path, &t->file, err))
    return false;
  // A link of /proc, such as /dev/stdout, names no file by its text: when
  // the chain leads elsewhere, the file is written through the link.
  struct stat at;
  if (t->exists && (lstat(t->file.c_str(), &at) != 0 ||
                    at.st_dev != t->old.st_dev || at.st_ino != t->old.st_ino)) {
    t->way = Destination::kInPlace;
    t->file = path;
  }
  return true;
}

// Opens `path` to be written where it is, with `flags` besides, as a
// shell's `>` opens it but without waiting for a FIFO's reader: a FIFO
// that no process reads is refused at once. -1 when it cannot be opened.
int OpenInPlace(const std::string& path, int flags, std::string* err) {
  const int fd =
      open(path.c_str(), flags | O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    struct stat st;
    *err =
        errno == ENXIO && stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)
            ? path + ": a FIFO that no process is reading"
            : Failure(path, errno);
    return -1;
  }
  // Written as a shell's `>` writes, waiting for the reader to take it.
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    *err = Failure(path, errno);
    close(fd);
    return -1;
  }
  return fd;
}

// Truncates and writes the file at `path` where it is, as a shell's `>`.
bool WriteInPlace(const std::string& path, const std::string& contents,
                  std::string* err) {
  const int fd = OpenInPlace(path, O_TRUNC, err);
  if (fd < 0)
    return false;
  const bool wrote = WriteAll(fd, contents);
  const int saved = errno;
  if (close(fd) != 0 && wrote) {
    *err = Failure(path, errno);
    return false;
  }
  if (!wrote)
    *err = Failure(path, saved);
  return wrote;
}

// The temporary name beside `file`: a dot, the base name cut (at a
// character's start) so the whole stays within NAME_MAX, and XXXXXX.
std::string TemporaryPattern(const std::string& file) {
  const std::string dir = DirectoryOf(file);
  std::string base = file.substr(dir.size());
  const size_t room = NAME_MAX - std::strlen("..XXXXXX");
  if (base.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
      --cut;
    base.resize(cut);
  }
  return dir + "." + base + ".XXXXXX";
}

// The mode a new file gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Gives the temporary `fd` the owner (where allowed) and whole mode of
// `old`, or the mode of a new file, and puts its text on the disk. The
// set-user-ID and set-group-ID bits stay only where the owner and group
// do, as cp -p keeps them: they never come to grant the rights of whoever
// wrote the file.
bool Settle(int fd, const struct stat* old) {
  if (!old)
    return fchmod(fd, NewFileMode()) == 0 && fsync(fd) == 0;
  // Only root may give a file away: anyone else is refused (EPERM) and
  // keeps a file of their own.
  struct stat now;
  if (fstat(fd, &now) != 0)
    return false;
  if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid) &&
      fchown(fd, old->st_uid, old->st_gid) != 0) {
    if (errno != EPERM || fstat(fd, &now) != 0)
      return false;
  } else {
    now.st_uid = old->st_uid;
    now.st_gid = old->st_gid;
  }
  mode_t mode = old->st_mode & 07777;
  if (now.st_uid != old->st_uid || now.st_gid != old->st_gid)
    mode &= ~mode_t{S_ISUID | S_ISGID};
  return fchmod(fd, mode) == 0 && fsync(fd) == 0;
}

// Writes `contents` to a temporary file beside `file` and renames it over
// `file`; messages name `shown`.
bool Replace(const std::string& shown, const std::string& file,
             const struct stat* old, const std::string& contents,
             std::string* err) {
  TemporaryFile tmp;
  int fd;
  if (!tmp.Create(TemporaryPattern(file), shown, &fd, err))
    return false;
  bool ok = WriteAll(fd, contents) && Settle(fd, old);
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && std::rename(tmp.path(), file.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    *err = Failure(shown, saved);
    return false;
  }
  tmp.Release();
  return true;
}

// The temporary files to remove if a signal ends the process, and whether
// each is there; static buffers, so that the handler only reads memory.
char g_temporary[kMaxTemporaryFiles][PATH_MAX];
volatile sig_atomic_t g_armed[kMaxTemporaryFiles];
// The TemporaryFile objects holding a slot; the handlers are in place while
// there is one.
size_t g_live = 0;

// The ending signals' handler while there is a temporary file.
EndingSignals g_signals;

// Removes the temporary files, then ends the process as `sig` would have.
void OnSignal(int sig) {
  for (size_t k = 0; k < kMaxTemporaryFiles; ++k)
    if (g_armed[k])
      unlink(g_temporary[k]);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Reads the open `fd` of `path` to its end, at most `limit` bytes, into
// `contents`, and closes it.
bool ReadOpened(int fd, const std::string& path, std::string* contents,
                std::string* err, size_t limit);

// Reads standard input to its end, at most `limit` bytes, through a
// descriptor of its own: standard input itself stays open.
bool ReadStandardInput(std::string* contents, std::string* err, size_t limit) {
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    *err = Failure("standard input", errno);
    return false;
  }
  return ReadOpened(fd, "standard input", contents, err, limit);
}

bool ReadOpened(int fd, const std::string& path, std::string* contents,
                std::string* err, size_t limit) {
  const bool ok = ReadAtMost(fd, limit + 1, contents);
  const int saved = errno;
  close(fd);
  if (!ok) {
    *err = Failure(path, saved);
    return false;
  }
  if (contents->size() > limit) {
    contents->clear();
    *err = fmt::format(
        "{}: larger than {}; portrait_forge reads inputs up to that size", path,
        SizeText(limit));
    return false;
  }
  return true;
}

}  // namespace

bool ReadFile(const std::string& path, std::string* contents,
              std::string* err) {
  return ReadFile(path, contents, err, kMaxInputBytes);
}

bool ReadFile(const std::string& path, std::string* contents, std::string* err,
              size_t limit) {
  contents->clear();
  if (path == kStandardInput)
    return ReadStandardInput(contents, err, limit);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *err = Failure(path, errno);
    return false;
  }
  return ReadOpened(fd, path, contents, err, limit);
}

bool ReadRegularFile(const std::string& path, std::string* contents,
                     std::string* err, size_t limit) {
  contents->clear();
  if (path == kStandardInput)
    return ReadStandardInput(contents, err, limit);
  // Not blocked on opening a FIFO with no writer: it is refused below.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *err = Failure(path, errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *err = Failure(path, errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *err = S_ISDIR(st.st_mode) ? Failure(path, EISDIR)
                               : path + ": not a regular file";
    close(fd);
    return false;
  }
  return ReadOpened(fd, path, contents, err, limit);
}

namespace {

// What stat says of the file at `at`; false when none is there.
bool StatOf(const FileAt& at, struct stat* st) {
  return at.fd >= 0 ? fstat(at.fd, st) == 0 : stat(at.path.c_str(), st) == 0;
}

}  // namespace

bool SameFile(const FileAt& a, const FileAt& b) {
  struct stat sa, sb;
  const bool there_a = StatOf(a, &sa), there_b = StatOf(b, &sb);
  if (there_a && there_b)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (a.fd >= 0 || b.fd >= 0)
    return false;
  // Where each would be made: the end of its chain of links, as a write
  // follows it, made absolute.
  namespace fs = std::filesystem;
  std::string end_a, end_b, err;
  if (!FollowLinks(a.path, &end_a, &err) || !FollowLinks(b.path, &end_b, &err))
    return false;
  std::error_code ea, eb;
  const fs::path pa = fs::weakly_canonical(fs::absolute(end_a, ea), ea);
  const fs::path pb = fs::weakly_canonical(fs::absolute(end_b, eb), eb);
  return !ea && !eb && pa == pb;
}

bool SameFile(const std::string& a, const std::string& b) {
  return SameFile(FileAt{a}, FileAt{b});
}

unsigned FileType(const FileAt& at) {
  struct stat st;
  return StatOf(at, &st) ? st.st_mode & S_IFMT : 0;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* err) {
  if (path.empty()) {
    *err = "cannot write to an empty path";
    return false;
  }
  Destination t;
  if (!FindDestination(path, &t, err))
    return false;
  if (t.way == Destination::kInPlace)
    return WriteInPlace(path, contents, err);
  return Replace(path, t.file, t.exists ? &t.old : nullptr, contents, err);
}

// One output of a set, made ready: a temporary file written in full, or a
// device opened to be written through.
struct OutputSet::Ready {
  std::string shown;     // the path the caller gave
  Destination to;        // where it goes
  TemporaryFile tmp;     // the new text, for a file replaced
  int fd = -1;           // the device, for a file written in place
  std::string contents;  // what the device is to get
};

OutputSet::OutputSet() = default;

OutputSet::~OutputSet() {
  for (const std::unique_ptr<Ready>& r : ready_)
    if (r->fd >= 0)
      close(r->fd);
}

bool OutputSet::Prepare(const std::string& path, const std::string& contents,
                        std::string* err) {
  if (path.empty()) {
    *err = "cannot write to an empty path";
    return false;
  }
  auto r = std::make_unique<Ready>();
  r->shown = path;
  if (!FindDestination(path, &r->to, err))
    return false;
  if (r->to.way == Destination::kInPlace) {
    r->fd = OpenInPlace(path, 0, err);
    if (r->fd < 0)
      return false;
    r->contents = contents;
    ready_.push_back(std::move(r));
    return true;
  }
  int fd;
  if (!r->tmp.Create(TemporaryPattern(r->to.file), path, &fd, err))
    return false;
  bool ok =
      WriteAll(fd, contents) && Settle(fd, r->to.exists ? &r->to.old : nullptr);
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    *err = Failure(path, saved);
    return false;
  }
  ready_.push_back(std::move(r));
  return true;
}

bool OutputSet::Commit(std::string* err) {
  for (const std::unique_ptr<Ready>& r : ready_) {
    if (r->fd >= 0)
      continue;
    if (std::rename(r->tmp.path(), r->to.file.c_str()) != 0) {
      *err = Failure(r->shown, errno);
      return false;
    }
    r->tmp.Release();
  }
  for (const std::unique_ptr<Ready>& r : ready_) {
    if (r->fd < 0)
      continue;
    // Written as a shell's `>` writes: a regular file reached through a
    // link of /proc starts empty.
    struct stat st;
    if (fstat(r->fd, &st) == 0 && S_ISREG(st.st_mode) &&
        ftruncate(r->fd, 0) != 0) {
      *err = Failure(r->shown, errno);
      return false;
    }
    const bool wrote = WriteAll(r->fd, r->contents);
    const int saved = errno;
    const int fd = r->fd;
    r->fd = -1;
    if (close(fd) != 0 && wrote) {
      *err = Failure(r->shown, errno);
      return false;
    }
    if (!wrote) {
      *err = Failure(r->shown, saved);
      return false;
    }
  }
  ready_.clear();
  return true;
}

TemporaryFile::~TemporaryFile() {
  if (slot_ < 0)
    return;
  const size_t k = static_cast<size_t>(slot_);
  if (g_armed[k])
    unlink(g_temporary[k]);
  g_armed[k] = 0;
  g_temporary[k][0] = '\0';
  if (--g_live == 0)
    g_signals.Restore();
}

bool TemporaryFile::Create(const std::string& pattern, const std::string& shown,
                           int* fd, std::string* err) {
  if (slot_ >= 0) {
    *err = shown + ": another temporary file is being written";
    return false;
  }
  size_t k = 0;
  while (k < kMaxTemporaryFiles && g_temporary[k][0] != '\0')
    ++k;
  if (k == kMaxTemporaryFiles) {
    *err = fmt::format("{}: more than {} files are being written at once",
                       shown, kMaxTemporaryFiles);
    return false;
  }
  if (pattern.size() >= sizeof g_temporary[k]) {
    *err = Failure(shown, ENAMETOOLONG);
    return false;
  }
  std::memcpy(g_temporary[k], pattern.c_str(), pattern.size() + 1);
  slot_ = static_cast<int>(k);
  if (g_live++ == 0)
    g_signals.Install(OnSignal);
  // No signal comes between making the file and arming its removal.
  const sigset_t block = EndingSignalSet();
  sigset_t was;
  sigprocmask(SIG_BLOCK, &block, &was);
  *fd = mkstemp(g_temporary[k]);
  const int saved = errno;
  g_armed[k] = *fd >= 0;
  sigprocmask(SIG_SETMASK, &was, nullptr);
  if (*fd < 0)
    *err = Failure(shown, saved);
  return *fd >= 0;
}

const char* TemporaryFile::path() const {
  return slot_ < 0 ? "" : g_temporary[slot_];
}

void TemporaryFile::Release() {
  if (slot_ >= 0)
    g_armed[slot_] = 0;
}

}  // namespace portrait
