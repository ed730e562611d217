#include "check/compile.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "check/analysis.h"
#include "model/difference.h"
#include "model/file.h"
#include "model/model.h"
#include "model/probe.h"

namespace portrait {

namespace {

// CPU seconds a built program may take; the real ones take milliseconds,
// and an edited one that never stops is killed.
constexpr rlim_t kRunSeconds = 10;
// The most a built program may write; the real ones write under 10 kB.
constexpr rlim_t kRunOutputBytes = 1 << 20;
// Lines of a compiler's or a program's standard error that a message quotes.
constexpr size_t kQuotedLines = 8;

// A private directory, removed with all it holds when this goes.
class TempDir {
 public:
  TempDir() = default;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ec);
  }

  // Makes the directory under $TMPDIR, or /tmp; an absolute path, so that no
  // name made from it reads as an option.
  bool Make(std::string* err) {
    const char* tmp = std::getenv("TMPDIR");
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::absolute(tmp && *tmp ? tmp : "/tmp", ec);
    std::string name = (base / "portrait_forge.XXXXXX").string();
    if (ec || !mkdtemp(name.data())) {
      *err = fmt::format("cannot make a directory to build in, {}: {}", name,
                         ec ? ec.message() : std::strerror(errno));
      return false;
    }
    path_ = name;
    return true;
  }

  // The directory.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One child process: what it runs, where its output goes, how it ended.
struct Job {
  std::vector<std::string> argv;
  std::string out_path;  // its standard output; standard input is empty
  std::string err_path;  // its standard error
  bool limited = false;  // a built program: CPU time and output bounded
  pid_t pid = -1;
  int start_errno = 0;  // why it could not be started, when it could not
  int status = 0;       // as waitpid gives it
};

// Points descriptor `fd` at `path`; true when it could.
bool Redirect(int fd, const char* path, int flags) {
  const int opened = open(path, flags | O_CLOEXEC, 0644);
  return opened >= 0 && dup2(opened, fd) == fd;
}

// Bounds a built program: CPU time, the size of what it writes, no core.
bool Limit() {
  const rlimit cpu = {kRunSeconds, kRunSeconds + 1};
  const rlimit size = {kRunOutputBytes, kRunOutputBytes};
  const rlimit core = {0, 0};
  return setrlimit(RLIMIT_CPU, &cpu) == 0 &&
         setrlimit(RLIMIT_FSIZE, &size) == 0 &&
         setrlimit(RLIMIT_CORE, &core) == 0;
}

// In the child: sets up its descriptors and runs the program, or reports
// errno on `report` and ends.
[[noreturn]] void Child(const Job& job, char* const* argv, int report) {
  const int out = O_WRONLY | O_CREAT | O_TRUNC;
  if (Redirect(0, "/dev/null", O_RDONLY) &&
      Redirect(1, job.out_path.c_str(), out) &&
      Redirect(2, job.err_path.c_str(), out) && (!job.limited || Limit()))
    execvp(argv[0], argv);
  const int why = errno;
  // Nothing is left to tell if even this fails: the parent sees exit 127.
  [[maybe_unused]] const ssize_t told = write(report, &why, sizeof why);
  _exit(127);
}

// Starts `job` without a shell. The child reports a failed exec on a pipe
// that a successful one closes, so a missing program is told apart from one
// that fails.
void Start(Job* job) {
  std::vector<char*> argv;
  for (const std::string& arg : job->argv)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    job->start_errno = errno;
    return;
  }
  const pid_t pid = fork();
  if (pid == 0)
    Child(*job, argv.data(), report[1]);
  const int fork_errno = errno;
  close(report[1]);
  int why = 0;
  ssize_t got = 0;
  if (pid > 0)
    while ((got = read(report[0], &why, sizeof why)) < 0 && errno == EINTR) {
    }
  close(report[0]);
  if (pid < 0) {
    job->start_errno = fork_errno;
  } else if (got > 0) {
    waitpid(pid, nullptr, 0);
    job->start_errno = why;
  } else {
    job->pid = pid;
  }
}

// Starts every job, then waits for each: they run side by side.
void RunJobs(std::vector<Job>* jobs) {
  for (Job& job : *jobs)
    Start(&job);
  for (Job& job : *jobs) {
    if (job.pid < 0)
      continue;
    while (waitpid(job.pid, &job.status, 0) < 0 && errno == EINTR) {
    }
  }
}

// True when the process ended with status 0.
bool Succeeded(const Job& job) {
  return WIFEXITED(job.status) && WEXITSTATUS(job.status) == 0;
}

// How a process ended: "exits with status 1", "is killed by signal 11
// (Segmentation fault)".
std::string Ending(const Job& job) {
  if (WIFEXITED(job.status))
    return fmt::format("exits with status {}", WEXITSTATUS(job.status));
  const int sig = WTERMSIG(job.status);
  return fmt::format("is killed by signal {} ({})", sig, strsignal(sig));
}

// ":" and the first lines of what a process wrote on standard error, each
// indented, with the build directory's name taken out of the file names;
// empty when it wrote nothing.
std::string QuotedErrors(const Job& job, const std::string& dir) {
  std::string text, err;
  if (!ReadFile(job.err_path, &text, &err))
    return "";
  std::string quoted;
  size_t from = 0;
  for (size_t line = 0; line < kQuotedLines && from < text.size(); ++line) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end;
    quoted += "\n  " + text.substr(from, end - from);
    from = end + 1;
  }
  const std::string prefix = dir + "/";
  for (size_t at; (at = quoted.find(prefix)) != std::string::npos;)
    quoted.erase(at, prefix.size());
  return quoted.empty() ? "" : ":" + quoted;
}

// One build of one text in one dialect, and what the model says it prints.
struct Build {
  std::string text_name;  // "the source", "the text picture 1 (c)"
  std::string source;     // the file that holds the text
  Dialect dialect;
  std::string program;   // the program built; its logs are named after it
  std::string expected;  // the model's text, with the newline puts adds
};

// "the c++98 build of the text picture 1 (c)".
std::string BuildName(const Build& build) {
  return fmt::format("the {} build of {}", DialectName(build.dialect),
                     build.text_name);
}

// The compiler and its flags for `dialect`; the file names follow.
std::vector<std::string> CompileCommand(const Compilers& compilers,
                                        Dialect dialect) {
  switch (dialect) {
    case Dialect::kC:
      return {compilers.cc, "-std=c11", "-x", "c"};
    case Dialect::kCxx98:
      return {compilers.cxx, "-std=c++98", "-x", "c++"};
    case Dialect::kCxx11:
      return {compilers.cxx, "-std=c++11", "-x", "c++"};
  }
  return {};
}

// Writes `text` to `path`.
bool WriteText(const std::string& path, std::string_view text,
               std::string* err) {
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool wrote =
      f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) == 0 && wrote)
    return true;
  *err = fmt::format("cannot write {}: {}", path, std::strerror(errno));
  return false;
}

// Writes `text` to DIR/STEM.c and plans its three builds, each with the
// model's prediction of what it prints.
bool PlanBuilds(const std::string& dir, const std::string& stem,
                const std::string& name, std::string_view text,
                std::vector<Build>* builds, CompileFailure* failure) {
  Program program;
  Diagnostic why;
  if (!LoadProgram(text, &program, &why)) {
    failure->message =
        fmt::format("the model cannot read {}: {}", name, why.message);
    return false;
  }
  const std::string source = fmt::format("{}/{}.c", dir, stem);
  if (!WriteText(source, text, &failure->message)) {
    failure->cannot_build = true;
    return false;
  }
  for (Dialect dialect : kDialects) {
    Build build{name, source, dialect,
                fmt::format("{}/{}-{}", dir, stem, DialectName(dialect)), ""};
    Layout layout;
    if (!Predict(program, dialect, &layout, &why)) {
      failure->message = fmt::format("the model cannot predict {}: {}",
                                     BuildName(build), why.message);
      return false;
    }
    build.expected = layout.text + "\n";
    builds->push_back(std::move(build));
  }
  return true;
}

// "gcc -std=c11 -x c": the compiler and flags of a compile job.
std::string CompilerShown(const Job& job) {
  std::string shown = job.argv[0];
  for (size_t i = 1; i < 4; ++i)
    shown += " " + job.argv[i];
  return shown;
}

// Compiles every build side by side; fails at the first, in order, that
// does not compile.
bool CompileAll(const std::vector<Build>& builds, const Compilers& compilers,
                const std::string& dir, CompileFailure* failure) {
  std::vector<Job> jobs;
  for (const Build& build : builds) {
    Job job;
    job.argv = CompileCommand(compilers, build.dialect);
    job.argv.insert(job.argv.end(), {build.source, "-o", build.program});
    job.out_path = "/dev/null";
    job.err_path = build.program + ".compiler";
    jobs.push_back(std::move(job));
  }
  RunJobs(&jobs);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    if (job.start_errno != 0) {
      failure->cannot_build = true;
      failure->message =
          fmt::format("cannot run the compiler {} for {}: {}", job.argv[0],
                      BuildName(builds[i]), std::strerror(job.start_errno));
      return false;
    }
    if (!Succeeded(job)) {
      failure->message =
          fmt::format("{} does not compile: {} {}{}", BuildName(builds[i]),
                      CompilerShown(job), Ending(job), QuotedErrors(job, dir));
      return false;
    }
  }
  return true;
}

// Runs every program built side by side; fails at the first, in order, that
// does not exit with status 0 or prints another text than the model.
// `printed` gets what each printed.
bool RunAll(const std::vector<Build>& builds, const std::string& dir,
            std::vector<std::string>* printed, CompileFailure* failure) {
  std::vector<Job> jobs;
  for (const Build& build : builds) {
    Job job;
    job.argv = {build.program};
    job.out_path = build.program + ".out";
    job.err_path = build.program + ".err";
    job.limited = true;
    jobs.push_back(std::move(job));
  }
  RunJobs(&jobs);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    const std::string name = BuildName(builds[i]);
    if (job.start_errno != 0) {
      failure->cannot_build = true;
      failure->message = fmt::format("cannot run {}, {}: {}", name, job.argv[0],
                                     std::strerror(job.start_errno));
      return false;
    }
    std::string out;
    if (!ReadFile(job.out_path, &out, &failure->message)) {
      failure->cannot_build = true;
      return false;
    }
    if (!Succeeded(job)) {
      failure->message =
          fmt::format("{} {}{}", name, Ending(job), QuotedErrors(job, dir));
      return false;
    }
    const std::string diff =
        FirstDifference(builds[i].expected, out, "model", "printed");
    if (!diff.empty()) {
      failure->message =
          fmt::format("{} prints another text than the model; {}", name, diff);
      return false;
    }
    printed->push_back(std::move(out));
  }
  return true;
}

}  // namespace

Compilers CompilersFromEnvironment() {
  Compilers compilers;
  const char* cc = std::getenv("CC");
  const char* cxx = std::getenv("CXX");
  if (cc && *cc)
    compilers.cc = cc;
  if (cxx && *cxx)
    compilers.cxx = cxx;
  return compilers;
}

bool CompileClosure(std::string_view text, const Compilers& compilers,
                    CompileFailure* failure) {
  *failure = CompileFailure();
  TempDir dir;
  if (!dir.Make(&failure->message)) {
    failure->cannot_build = true;
    return false;
  }
  std::vector<Build> builds;
  std::vector<std::string> printed;
  if (!PlanBuilds(dir.path(), "source", "the source", text, &builds, failure) ||
      !CompileAll(builds, compilers, dir.path(), failure) ||
      !RunAll(builds, dir.path(), &printed, failure))
    return false;
  std::vector<Build> again;
  for (size_t k = 0; k < kPictures; ++k)
    if (!PlanBuilds(dir.path(), fmt::format("picture{}", k + 1),
                    fmt::format("the text {}", PictureName(k)), printed[k],
                    &again, failure))
      return false;
  std::vector<std::string> printed_again;
  return CompileAll(again, compilers, dir.path(), failure) &&
         RunAll(again, dir.path(), &printed_again, failure);
}

}  // namespace portrait
