/*
 * Builds the bwrap command line and the seccomp filter for running a program enclosed, and finds
 * out once for each bwrap whether that works here. WhyNotEnclosed keeps the answers of
 * TryEnclosing, which goes the whole way: the filter from NoProcessFilter, put in a pipe by
 * FilterPipe, named in the command from EnclosedCommand and inherited by a forked child that
 * becomes bwrap. The filter and the answers live in function statics for the whole process,
 * guarded by a once_flag and a mutex.
 */
#include "check/enclosure.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>

namespace portrait {

namespace {

// Reads what `fd` holds to its end; false on an error.
bool ReadAll(int fd, std::string* text) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no error; the read is tried again. Text is appended, so
    // what was read before a real error stays in `text`.
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    text->append(buffer, static_cast<size_t>(got));
  }
}

// The filter as NoProcessFilter makes it, written by libseccomp to a file in
// memory and read back.
bool MakeFilter(std::string* bpf, std::string* err) {
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
  if (!ctx) {
    *err = "libseccomp cannot start a filter";
    return false;
  }
  // Zero or a negated errno, as libseccomp returns it. The first failure is kept and the steps
  // after it are skipped.
  int failed = 0;
  // The last argument, 0, is the number of conditions on the call's arguments: clone is refused
  // whatever its flags, so new threads are refused too.
  for (const char* call : {"fork", "vfork", "clone"})
    failed = failed ? failed
                    : seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EAGAIN),
                                       seccomp_syscall_resolve_name(call), 0);
  if (!failed)
    failed = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS),
                              seccomp_syscall_resolve_name("clone3"), 0);
  const int fd = failed ? -1 : memfd_create("portrait_filter", MFD_CLOEXEC);
  if (fd >= 0) {
    failed = seccomp_export_bpf(ctx, fd);
    // The export leaves the file offset at the end of the filter; without the seek back ReadAll
    // would read nothing. errno is taken before close can change it.
    if (!failed && (lseek(fd, 0, SEEK_SET) != 0 || !ReadAll(fd, bpf)))
      failed = -errno;
    close(fd);
  } else if (!failed) {
    failed = -errno;
  }
  seccomp_release(ctx);
  if (failed) {
    *err = fmt::format("libseccomp cannot make a filter: {}",
                       std::strerror(-failed));
    return false;
  }
  return true;
}

// The first line of `text`.
std::string FirstLine(const std::string& text) {
  // Without a newline find gives npos, and substr then returns the whole text.
  return text.substr(0, text.find('\n'));
}

// Why `true` cannot be run enclosed by `bwrap`, or "".
std::string TryEnclosing(const std::string& bwrap) {
  std::string bpf, err;
  if (!NoProcessFilter(&bpf, &err))
    return err;
  const int filter = FilterPipe(bpf);
  int said[2];
  // When FilterPipe has failed, pipe2 is not called, so errno still tells why FilterPipe failed.
  // It is saved before the close below can change it.
  if (filter < 0 || pipe2(said, O_CLOEXEC) != 0) {
    const int why = errno;
    if (filter >= 0)
      close(filter);
    return fmt::format("no pipe to start bwrap with: {}", std::strerror(why));
  }
  const std::vector<std::string> command =
      EnclosedCommand(bwrap, "/tmp", filter, {"true"});
  // These pointers lead into the strings of `command`, which therefore must stay unchanged until
  // execvp.
  std::vector<char*> argv;
  for (const std::string& arg : command)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    // The copies dup2 makes stay open across exec. The filter's descriptor is close-on-exec, so
    // the flag is cleared here, in the child alone, for bwrap to find it under the number in its
    // command.
    if (null >= 0 && dup2(null, 0) == 0 && dup2(null, 1) == 1 &&
        dup2(said[1], 2) == 2 && fcntl(filter, F_SETFD, 0) == 0)
      execvp(argv[0], argv.data());
    // Reached only when a step above failed, as execvp does not return on success. The reason goes
    // through the pipe, for the parent to read.
    const std::string why =
        fmt::format("{} cannot be started: {}\n", bwrap, std::strerror(errno));
    [[maybe_unused]] const ssize_t told =
        write(said[1], why.data(), why.size());
    _exit(127);
  }
  const int fork_errno = errno;
  // The parent's copy of the write end has to go, or ReadAll would never see the end of the pipe.
  close(said[1]);
  close(filter);
  std::string text;
  // Read before waiting: a child that fills the pipe would block, and waitpid would then wait for
  // it without end.
  if (pid > 0)
    ReadAll(said[0], &text);
  close(said[0]);
  if (pid < 0)
    return fmt::format("no process to start bwrap in: {}",
                       std::strerror(fork_errno));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return "";
  // Status 127 alone does not prove that bwrap was not started, since a started program can exit
  // with it too; the child's own words settle it.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127 &&
      text.find(" cannot be started: ") != std::string::npos)
    return FirstLine(text) + " (Debian's package bubblewrap has it)";
  const std::string ending =
      WIFEXITED(status)
          ? fmt::format("exits with status {}", WEXITSTATUS(status))
          : fmt::format("is killed by signal {}", WTERMSIG(status));
  return fmt::format("{} {} enclosing a program{}{}", bwrap, ending,
                     text.empty() ? "" : ": ", FirstLine(text));
}

}  // namespace

std::vector<std::string> EnclosedCommand(const std::string& bwrap,
                                         const std::string& dir, int filter_fd,
                                         const std::vector<std::string>& argv) {
  // bwrap carries out the mounts in the order given. `dir` is bound after the empty /tmp and /run,
  // so that a directory such as /tmp/d is not hidden beneath them, and after the read-only root,
  // so that it stays writable.
  std::vector<std::string> command = {bwrap,
                                      "--unshare-all",
                                      "--unshare-user",
                                      "--die-with-parent",
                                      "--cap-drop",
                                      "ALL",
                                      "--ro-bind",
                                      "/",
                                      "/",
                                      "--dev",
                                      "/dev",
                                      "--proc",
                                      "/proc",
                                      "--tmpfs",
                                      "/tmp",
                                      "--tmpfs",
                                      "/run",
                                      "--bind",
                                      dir,
                                      dir,
                                      "--chdir",
                                      dir};
  if (filter_fd >= 0)
    command.insert(command.end(), {"--seccomp", std::to_string(filter_fd)});
  // Ends bwrap's own options, so that an argument of the program such as --x is not taken for one.
  command.push_back("--");
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

int FilterPipe(const std::string& bpf) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return -1;
  // A filter is a few hundred bytes, far less than a pipe holds.
  const bool wrote = write(ends[1], bpf.data(), bpf.size()) ==
                     static_cast<ssize_t>(bpf.size());
  const int why = errno;
  // With the write end closed, the reader meets the end of the pipe right after the filter.
  close(ends[1]);
  if (!wrote) {
    close(ends[0]);
    errno = why;
    return -1;
  }
  return ends[0];
}

bool NoProcessFilter(std::string* bpf, std::string* err) {
  static std::once_flag once;
  static std::string made, why;
  // A failure is kept as well: later calls get the same message and an empty filter, never a part
  // of one.
  std::call_once(once, [] {
    if (!MakeFilter(&made, &why))
      made.clear();
  });
  *bpf = made;
  *err = why;
  return why.empty();
}

std::string WhyNotEnclosed(const std::string& bwrap) {
  static std::mutex lock;
  static std::map<std::string, std::string> tried;
  // Held during the trial too, so threads that ask about the same bwrap at once wait for a single
  // trial. Failures are kept like successes, so a bwrap installed later goes unseen by this
  // process.
  const std::lock_guard<std::mutex> hold(lock);
  const auto found = tried.find(bwrap);
  if (found != tried.end())
    return found->second;
  return tried[bwrap] = TryEnclosing(bwrap);
}

int EnclosedStatus(int bwrap_status) {
  if (!WIFEXITED(bwrap_status))
    return bwrap_status;
  const int code = WEXITSTATUS(bwrap_status);
  // A wait status whose low seven bits hold N tells a death by signal N.
  if (code > 128 && code - 128 < NSIG)
    return code - 128;
  return bwrap_status;
}

}  // namespace portrait
