#include "check/sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>

#include "check/directory.h"
#include "check/enclosure.h"
#include "model/signals.h"

extern char** environ;

namespace portrait {

namespace {

using Clock = std::chrono::steady_clock;

// How often a run looks at its jobs and their directory while they run.
constexpr int kTickMilliseconds = 10;
// How long a run waits for its pipes to close once every job has ended and
// every process left has been ended.
constexpr auto kDrainTime = std::chrono::milliseconds(200);

// The process groups to end when a signal comes, and the signal that came;
// plain memory, so that the handler only reads it.
constexpr size_t kMaxGroups = 64;
volatile sig_atomic_t g_groups[kMaxGroups];
volatile sig_atomic_t g_signal = 0;
bool g_live = false;

// The ending signals' handler while a sandbox exists.
EndingSignals g_signals;

// Ends every job's process group; the process ends once the sandbox goes.
void OnSignal(int sig) {
  if (g_signal == 0)
    g_signal = sig;
  for (size_t k = 0; k < kMaxGroups; ++k)
    if (g_groups[k] > 0)
      kill(-g_groups[k], SIGKILL);
}

// Registers the process group `pgid` to be ended by a signal; false when
// the table is full.
bool AddGroup(pid_t pgid) {
  for (size_t k = 0; k < kMaxGroups; ++k) {
    if (g_groups[k] == 0) {
      g_groups[k] = pgid;
      return true;
    }
  }
  return false;
}

// Forgets the process group `pgid`.
void DropGroup(pid_t pgid) {
  for (size_t k = 0; k < kMaxGroups; ++k)
    if (g_groups[k] == pgid)
      g_groups[k] = 0;
}

// The processes whose parent is this one, from /proc.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc)
    return children;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0')
      continue;
    char path[64], stat[512];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      continue;
    const ssize_t got = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (got <= 0)
      continue;
    stat[got] = '\0';
    // "PID (NAME) STATE PPID ...": the name may hold spaces and parentheses.
    const char* close_paren = std::strrchr(stat, ')');
    char state;
    int ppid;
    if (close_paren &&
        std::sscanf(close_paren + 1, " %c %d", &state, &ppid) == 2 &&
        ppid == self)
      children.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return children;
}

// Ends and reaps every child of this process but those in `keep`, again
// and again, as the ends of some hand their own children on to this one.
// Returns how many there were.
size_t EndChildrenBut(const std::vector<pid_t>& keep) {
  size_t ended = 0;
  for (int round = 0; round < 100; ++round) {
    size_t found = 0;
    for (pid_t pid : Children()) {
      if (std::find(keep.begin(), keep.end(), pid) != keep.end())
        continue;
      kill(pid, SIGKILL);
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      ++found;
    }
    if (found == 0)
      break;
    ended += found;
  }
  return ended;
}

// `bytes` as a message gives it: in MiB when whole ones, else in bytes.
std::string Bytes(size_t bytes) {
  const size_t mib = size_t{1} << 20;
  if (bytes % mib == 0 && bytes > 0)
    return fmt::format("{} MiB", bytes / mib);
  return fmt::format("{} bytes", bytes);
}

// Why the directory open as `fd` holds too much for `fences`, or "".
std::string Overfull(int fd, const Fences& fences) {
  Held held;
  Measure(fd, {fences.directory_bytes, fences.directory_entries}, &held);
  if (held.entries > fences.directory_entries)
    return fmt::format("fills its directory past {} files",
                       fences.directory_entries);
  if (held.bytes > fences.directory_bytes)
    return "fills its directory past " + Bytes(fences.directory_bytes);
  return "";
}

// The environment of a job: this one's, with $TMPDIR set to `dir`.
std::vector<std::string> JobEnvironment(const std::string& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0)
      env.emplace_back(*e);
  env.push_back("TMPDIR=" + dir);
  return env;
}

// The strings' C strings, ending with a null pointer.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings)
    pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Sets the resource limit `resource` to `value`, soft, and `hard`.
bool SetLimit(int resource, rlim_t value, rlim_t hard) {
  const rlimit limit = {value, hard};
  return setrlimit(resource, &limit) == 0;
}

// Sets the resource limit `resource` to `value`, soft and hard.
bool SetLimit(int resource, rlim_t value) {
  return SetLimit(resource, value, value);
}

// What a child is started with, made before the fork.
struct Launch {
  int dir_fd;    // the directory to work in
  int out, err;  // the write ends of the pipes
  int report;    // where a failed start's errno goes
  int filter;    // the seccomp filter bwrap reads, or -1
  pid_t parent;  // this process
  char* const* argv;
  char* const* envp;
};

// In a job's supervisor: ends the job's process group, the supervisor
// with it.
void EndGroup(int) { kill(0, SIGKILL); }

// Tells errno on the pipe `report` and exits 127; nothing is left to tell
// if even this fails, and the parent sees exit 127.
[[noreturn]] void FailStart(int report) {
  const int why = errno;
  [[maybe_unused]] const ssize_t told = write(report, &why, sizeof why);
  _exit(127);
}

// In the job's process, which only calls what is safe after fork: killed
// when its supervisor ends, in the directory, its standard streams on
// /dev/null and the pipes, the limits of `fences`, then the program; or
// errno on `report` and exit 127.
[[noreturn]] void Program(const Launch& launch, const Fences& fences,
                          pid_t supervisor) {
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const bool enclosed = !fences.enclosure.empty();
  const bool ready =
      prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == supervisor &&
      fchdir(launch.dir_fd) == 0 && null >= 0 && dup2(null, 0) == 0 &&
      dup2(launch.out, 1) == 1 && dup2(launch.err, 2) == 2 &&
      (launch.filter < 0 || fcntl(launch.filter, F_SETFD, 0) == 0) &&
      // SIGXCPU at the soft limit says why; SIGKILL a second later.
      SetLimit(RLIMIT_CPU, fences.cpu_seconds, fences.cpu_seconds + 1) &&
      SetLimit(RLIMIT_AS, fences.memory_bytes) &&
      SetLimit(RLIMIT_FSIZE, fences.file_bytes) && SetLimit(RLIMIT_CORE, 0) &&
      // Enclosed, bwrap must start its own; the filter keeps the program
      // from starting more.
      (fences.forks || enclosed || SetLimit(RLIMIT_NPROC, 0));
  if (ready)
    execvpe(launch.argv[0], launch.argv, launch.envp);
  FailStart(launch.report);
}

// In the child, which only calls what is safe after fork: the job's
// supervisor, which leads a session of its own, starts the job's process
// in it, and ends as that process ends, with its status; when this
// process dies, it ends its whole group, so that nothing of the job
// outlives this process, however it dies (bwrap, as it drops its
// privileges, forgets a parent-death signal set before it starts).
[[noreturn]] void Child(const Launch& launch, const Fences& fences,
                        const sigset_t& mask) {
  // The program gets SIGTERM as this process was given it.
  g_signals.DefaultInChild();
  struct sigaction given;
  sigaction(SIGTERM, nullptr, &given);
  struct sigaction end = {};
  end.sa_handler = EndGroup;
  sigemptyset(&end.sa_mask);
  sigaction(SIGTERM, &end, nullptr);
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != launch.parent ||
      setsid() < 0 || !SetLimit(RLIMIT_CORE, 0))
    FailStart(launch.report);
  const pid_t self = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    sigaction(SIGTERM, &given, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    Program(launch, fences, self);
  }
  if (pid < 0)
    FailStart(launch.report);
  for (int fd : {launch.out, launch.err, launch.report, launch.filter})
    if (fd >= 0)
      close(fd);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &term, nullptr);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status))
    _exit(WEXITSTATUS(status));
  // Ended by a signal, as the program was.
  const int sig = WTERMSIG(status);
  signal(sig, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(sig);
  _exit(128 + sig);
}

// A job while it runs: its process, which leads its own session and
// group, and the read ends of its pipes.
struct Running {
  pid_t pid = -1;
  int fds[2] = {-1, -1};  // standard output, standard error
};

// Starts `job`. Signals wait until its session is made and its group
// registered, and a failed exec is told on a pipe that a successful one
// closes, so a missing program is told apart from one that fails.
// Enclosed, the job runs as bwrap's command, with the seccomp filter on a
// pipe where it may start no process.
void Start(const std::string& dir, int dir_fd, const Fences& fences,
           const std::vector<std::string>& env, Job* job, Running* run) {
  int filter = -1;
  std::vector<std::string> command = job->argv;
  if (!fences.enclosure.empty()) {
    std::string bpf, why;
    if (!WhyNotEnclosed(fences.enclosure).empty() ||
        (!fences.forks && !NoProcessFilter(&bpf, &why))) {
      job->start_errno = EPERM;
      return;
    }
    if (!fences.forks && (filter = FilterPipe(bpf)) < 0) {
      job->start_errno = errno;
      return;
    }
    command = EnclosedCommand(fences.enclosure, dir, filter, job->argv);
  }
  const std::vector<char*> argv = Pointers(command);
  const std::vector<char*> envp = Pointers(env);
  int out[2], err[2], report[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    job->start_errno = errno;
    if (filter >= 0)
      close(filter);
    return;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    job->start_errno = errno;
    for (int fd : {out[0], out[1], filter})
      if (fd >= 0)
        close(fd);
    return;
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    job->start_errno = errno;
    for (int fd : {out[0], out[1], err[0], err[1], filter})
      if (fd >= 0)
        close(fd);
    return;
  }
  const sigset_t block = EndingSignalSet();
  sigset_t was;
  sigprocmask(SIG_BLOCK, &block, &was);
  const Launch launch = {dir_fd, out[1],   err[1],      report[1],
                         filter, getpid(), argv.data(), envp.data()};
  const pid_t pid = fork();
  if (pid == 0)
    Child(launch, fences, was);
  const int fork_errno = errno;
  for (int fd : {out[1], err[1], report[1], filter})
    if (fd >= 0)
      close(fd);
  int why = 0;
  ssize_t got = 0;
  if (pid > 0)
    while ((got = read(report[0], &why, sizeof why)) < 0 && errno == EINTR) {
    }
  close(report[0]);
  if (pid > 0 && got <= 0 && !AddGroup(pid)) {
    kill(-pid, SIGKILL);
    got = sizeof why;
    why = EAGAIN;
  }
  sigprocmask(SIG_SETMASK, &was, nullptr);
  if (pid < 0 || got > 0) {
    if (pid > 0)
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    job->start_errno = pid < 0 ? fork_errno : why;
    close(out[0]);
    close(err[0]);
    return;
  }
  run->pid = pid;
  run->fds[0] = out[0];
  run->fds[1] = err[0];
  for (int fd : run->fds)
    fcntl(fd, F_SETFL, O_NONBLOCK);
}

// "N s", the wall-clock bound as a message gives it.
std::string Seconds(double seconds) { return fmt::format("{:g} s", seconds); }

// One run of jobs side by side, until every one has ended and its output
// is read.
class Runner {
 public:
  Runner(const std::string& dir, int dir_fd, const Fences& fences,
         const std::vector<pid_t>& keep, std::vector<Job>* jobs)
      : dir_(dir),
        dir_fd_(dir_fd),
        fences_(fences),
        keep_(keep),
        jobs_(*jobs),
        runs_(jobs->size()) {}

  void Run() {
    const std::vector<std::string> env = JobEnvironment(dir_);
    for (size_t i = 0; i < jobs_.size(); ++i)
      Start(dir_, dir_fd_, fences_, env, &jobs_[i], &runs_[i]);
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(fences_.wall_seconds));
    // When the last job ended; its pipes are read a little longer.
    std::optional<Clock::time_point> all_ended;
    while (
        AnyRunning() ||
        (AnyOpen() && (!all_ended || Clock::now() < *all_ended + kDrainTime))) {
      Poll();
      if (Reap() && EndChildrenBut(Pids()) > 0 && !enclosed_) {
        // A job that ended after Reap looked may have left them too.
        std::vector<size_t> ended = ended_now_;
        Reap();
        ended.insert(ended.end(), ended_now_.begin(), ended_now_.end());
        Blame(ended, "leaves processes running after it exits");
      }
      if (g_signal != 0)
        StopAll(fmt::format("is ended as this process gets signal {} ({})",
                            static_cast<int>(g_signal), strsignal(g_signal)));
      if (const std::string full = Overfull(dir_fd_, fences_); !full.empty())
        StopAll(full);
      if (AnyRunning() && Clock::now() >= deadline)
        StopAll("runs past " + Seconds(fences_.wall_seconds) +
                " of wall-clock time");
      if (!AnyRunning() && !all_ended)
        all_ended = Clock::now();
    }
    for (Running& run : runs_)
      for (int& fd : run.fds)
        if (fd >= 0) {
          close(fd);
          fd = -1;
        }
    if (EndChildrenBut(keep_) > 0 && !enclosed_)
      Blame(Started(), "leaves processes running after it exits");
    if (const std::string full = Overfull(dir_fd_, fences_); !full.empty())
      Blame(Started(), full);
  }

 private:
  bool AnyRunning() const {
    return std::any_of(runs_.begin(), runs_.end(),
                       [](const Running& r) { return r.pid > 0; });
  }
  bool AnyOpen() const {
    return std::any_of(runs_.begin(), runs_.end(), [](const Running& r) {
      return r.fds[0] >= 0 || r.fds[1] >= 0;
    });
  }
  // The processes of the jobs still running, and the caller's own.
  std::vector<pid_t> Pids() const {
    std::vector<pid_t> pids = keep_;
    for (const Running& run : runs_)
      if (run.pid > 0)
        pids.push_back(run.pid);
    return pids;
  }
  // The jobs that were started.
  std::vector<size_t> Started() const {
    std::vector<size_t> started;
    for (size_t i = 0; i < jobs_.size(); ++i)
      if (jobs_[i].start_errno == 0)
        started.push_back(i);
    return started;
  }

  // Waits up to a tick for output, and reads what came.
  void Poll() {
    std::vector<pollfd> fds;
    std::vector<std::pair<size_t, int>> whose;
    for (size_t i = 0; i < runs_.size(); ++i)
      for (int k = 0; k < 2; ++k)
        if (runs_[i].fds[k] >= 0) {
          fds.push_back({runs_[i].fds[k], POLLIN, 0});
          whose.emplace_back(i, k);
        }
    if (fds.empty()) {
      usleep(kTickMilliseconds * 1000);
      return;
    }
    if (poll(fds.data(), fds.size(), kTickMilliseconds) <= 0)
      return;
    for (size_t f = 0; f < fds.size(); ++f)
      if (fds[f].revents != 0)
        Read(whose[f].first, whose[f].second);
  }

  // Reads what pipe `k` of job `i` holds, keeping it while the output of
  // the run is within its bound.
  void Read(size_t i, int k) {
    int& fd = runs_[i].fds[k];
    std::string& text = k == 0 ? jobs_[i].out : jobs_[i].err;
    char buffer[1 << 14];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0 && errno == EAGAIN)
        return;
      if (got <= 0) {
        close(fd);
        fd = -1;
        return;
      }
      const size_t n = static_cast<size_t>(got);
      const size_t room =
          fences_.output_bytes - std::min(output_, fences_.output_bytes);
      text.append(buffer, std::min(n, room));
      output_ += n;
      if (output_ > fences_.output_bytes) {
        const std::string why =
            "writes more than " + Bytes(fences_.output_bytes) + " of output";
        Blame({i}, why);
        StopAll(why);
      }
    }
  }

  // Collects the jobs that ended, and ends what their groups still hold.
  // True when one ended.
  bool Reap() {
    ended_now_.clear();
    for (size_t i = 0; i < runs_.size(); ++i) {
      Running& run = runs_[i];
      if (run.pid <= 0)
        continue;
      const pid_t got = waitpid(run.pid, &jobs_[i].status, WNOHANG);
      if (got != run.pid)
        continue;
      if (!fences_.enclosure.empty())
        jobs_[i].status = EnclosedStatus(jobs_[i].status);
      if (kill(-run.pid, SIGKILL) == 0 && !enclosed_)
        Blame({i}, "leaves processes running after it exits");
      DropGroup(run.pid);
      run.pid = -1;
      ended_now_.push_back(i);
    }
    return !ended_now_.empty();
  }

  // Ends every job still running, `why` telling what stopped those that a
  // fence has not named already.
  void StopAll(const std::string& why) {
    std::vector<size_t> running;
    for (size_t i = 0; i < runs_.size(); ++i) {
      if (runs_[i].pid > 0) {
        kill(-runs_[i].pid, SIGKILL);
        running.push_back(i);
      }
    }
    if (!why.empty())
      Blame(running, why);
  }

  // Says `why` of each job of `which` that nothing is said of yet.
  void Blame(const std::vector<size_t>& which, const std::string& why) {
    for (size_t i : which)
      if (jobs_[i].stopped.empty())
        jobs_[i].stopped = why;
  }

  const std::string& dir_;
  const int dir_fd_;
  const Fences& fences_;
  // Enclosed, what bwrap leaves as it ends is its own, and the program's
  // processes all end with its namespace.
  const bool enclosed_ = !fences_.enclosure.empty();
  const std::vector<pid_t>& keep_;
  std::vector<Job>& jobs_;
  std::vector<Running> runs_;
  std::vector<size_t> ended_now_;
  size_t output_ = 0;
};

}  // namespace

Sandbox::~Sandbox() {
  if (!armed_)
    return;
  for (size_t k = 0; k < kMaxGroups; ++k)
    if (g_groups[k] > 0)
      kill(-g_groups[k], SIGKILL);
  EndChildrenBut(children_before_);
  RemoveDirectory(dir_fd_, dir_);
  close(dir_fd_);
  prctl(PR_SET_CHILD_SUBREAPER, was_subreaper_);
  g_signals.Restore();
  for (size_t k = 0; k < kMaxGroups; ++k)
    g_groups[k] = 0;
  g_live = false;
  const int sig = g_signal;
  g_signal = 0;
  if (sig != 0)
    raise(sig);
}

bool Sandbox::Make(std::string* err) {
  if (g_live || armed_) {
    *err = "another sandbox is in use";
    return false;
  }
  const char* tmpdir = std::getenv("TMPDIR");
  const bool given = tmpdir && *tmpdir;
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::absolute(given ? tmpdir : "/tmp", ec);
  std::string name = (base / "portrait_forge.XXXXXX").string();
  // mkdtemp makes it 0700: no one else may look in or put anything there.
  if (ec || !mkdtemp(name.data())) {
    *err = fmt::format("cannot make a directory to build in under {}{}: {}",
                       given ? "$TMPDIR, " : "", given ? tmpdir : "/tmp",
                       ec ? ec.message() : std::strerror(errno));
    return false;
  }
  dir_fd_ = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) {
    *err = fmt::format("cannot open the directory to build in, {}: {}", name,
                       std::strerror(errno));
    rmdir(name.c_str());
    return false;
  }
  dir_ = name;
  armed_ = g_live = true;
  g_signal = 0;
  children_before_ = Children();
  prctl(PR_GET_CHILD_SUBREAPER, &was_subreaper_);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  g_signals.Install(OnSignal);
  return true;
}

void Sandbox::Run(const Fences& fences, std::vector<Job>* jobs) {
  if (g_signal != 0 || !armed_) {
    for (Job& job : *jobs)
      job.start_errno = EINTR;
    return;
  }
  Runner(dir_, dir_fd_, fences, children_before_, jobs).Run();
}

int Sandbox::Interrupted() const { return g_signal; }

}  // namespace portrait
