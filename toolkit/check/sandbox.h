// Running programs that come from a file of unknown origin, fenced: in a
// private directory of their own, each in a session of its own, under
// limits of time, memory, processes, files and output, where asked enclosed
// in namespaces of their own (check/enclosure.h), and every process they
// started ended when they end, when a limit is passed, or when a signal or
// the death of this process ends it.
#ifndef PORTRAIT_CHECK_SANDBOX_H_
#define PORTRAIT_CHECK_SANDBOX_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace portrait {

/// What a fenced process may use. Each bound holds for every process of a
/// job (the resource limits) or for all the jobs of one run together (wall
/// time, output, the directory).
struct Fences {
  /// The bwrap that encloses each job (see EnclosedCommand), a program name
  /// or a path; empty for none. A job that cannot be enclosed where one is
  /// named is not started (start_errno EPERM). Enclosed, "no process"
  /// holds for root too, by a seccomp filter.
  std::string enclosure = "";
  double wall_seconds = 10;                 ///< real time of the run
  rlim_t cpu_seconds = 10;                  ///< CPU time of each process
  rlim_t memory_bytes = rlim_t{256} << 20;  ///< address space of each
  rlim_t file_bytes = 0;                    ///< the largest file one may write
  bool forks = false;  ///< may start processes (unenclosed root, always)
  size_t output_bytes = size_t{1} << 20;      ///< standard output and error
  size_t directory_bytes = size_t{64} << 20;  ///< what the directory holds
  size_t directory_entries = 256;             ///< files and folders in it
};

/// One program to run, and how it ended.
struct Job {
  std::vector<std::string> argv;  ///< run without a shell, found on PATH
  std::string out;                ///< what it wrote on standard output
  std::string err;                ///< what it wrote on standard error
  int start_errno = 0;  ///< why it could not be started, when it could not
  /// As waitpid gives it; for an enclosed job that of its program, bwrap's
  /// exit with 128 + N told as signal N.
  int status = 0;
  /// The fence that stopped it ("runs past 10 s of wall-clock time"), or
  /// that it passed before it ended; empty when it kept within them all.
  std::string stopped;
};

/// A private directory (mode 0700, under $TMPDIR or /tmp) to run jobs in,
/// held open, so that its jobs start in it and it is emptied and removed
/// wherever a job moved it (and whatever it left in its place). While one
/// exists, this process adopts the orphans of its jobs, and SIGHUP, SIGINT,
/// SIGPIPE and SIGTERM end every job at once; when it goes, every process
/// left is ended, the directory is removed with all it holds, the handlers
/// there before come back, and a signal that came ends this
/// process as it would have. One may exist at a time in a process.
class Sandbox {
 public:
  Sandbox() = default;
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  ~Sandbox();

  /// Makes the directory and arms the handlers; a failure says which
  /// temporary directory ($TMPDIR, or /tmp) could not hold it.
  [[nodiscard]] bool Make(std::string* err);

  /// The directory, an absolute path.
  const std::string& dir() const { return dir_; }

  /// Runs `jobs` side by side with the directory as their working directory
  /// and $TMPDIR, each in a session of its own under a supervisor that ends
  /// it when this thread ends, standard input empty, their output read
  /// through pipes. Waits for every one to end, or ends them all when
  /// `fences` are passed or a signal comes; then ends any process they left.
  void Run(const Fences& fences, std::vector<Job>* jobs);

  /// The ending signal that came while this existed, or
  /// 0: once one has, nothing more is started.
  int Interrupted() const;

 private:
  std::string dir_;
  int dir_fd_ = -1;
  bool armed_ = false;
  int was_subreaper_ = 0;
  std::vector<pid_t> children_before_;  // the caller's own, left alone
};

}  // namespace portrait

#endif  // PORTRAIT_CHECK_SANDBOX_H_
