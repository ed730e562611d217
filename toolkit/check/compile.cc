#include "check/compile.h"

#include <fmt/core.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "check/analysis.h"
#include "check/enclosure.h"
#include "model/difference.h"
#include "model/model.h"
#include "model/probe.h"

namespace portrait {

namespace {

// Lines of a compiler's or a program's standard error that a message quotes.
constexpr size_t kQuotedLines = 8;
// The bytes of each line of a program's standard error that a message
// quotes; a compiler's lines are quoted whole.
constexpr size_t kQuotedWidth = 200;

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
// indented and cut after `width` bytes, with the build directory's name
// taken out of the file names; empty when it wrote nothing.
std::string QuotedErrors(const Job& job, const std::string& dir,
                         size_t width = std::string::npos) {
  const std::string& text = job.err;
  std::string quoted;
  size_t from = 0;
  for (size_t line = 0; line < kQuotedLines && from < text.size(); ++line) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end;
    quoted += "\n  " + text.substr(from, std::min(end - from, width));
    if (end - from > width)
      quoted += fmt::format(" ... ({} bytes more)", end - from - width);
    from = end + 1;
  }
  const std::string prefix = dir + "/";
  for (size_t at; (at = quoted.find(prefix)) != std::string::npos;)
    quoted.erase(at, prefix.size());
  return quoted.empty() ? "" : ":" + quoted;
}

// How a job ended, as a message tells it: the fence that stopped it, or its
// exit status or signal.
std::string Outcome(const Job& job) {
  return job.stopped.empty() ? Ending(job) : job.stopped + "; it is stopped";
}

// One build of one text in one dialect, and what the model says it prints.
struct Build {
  std::string text_name;  // "the source", "the text picture 1 (c)"
  std::string source;     // the file that holds the text, in the directory
  Dialect dialect;
  std::string program;   // the program built, in the directory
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

// Writes `text` to STEM.c in `dir` and plans its three builds, each with
// the model's prediction of what it prints.
bool PlanBuilds(const std::string& dir, const std::string& stem,
                const std::string& name, std::string_view text,
                std::vector<Build>* builds, Failure* failure) {
  Program program;
  Failure why;
  if (!LoadProgram(text, &program, &why)) {
    failure->message =
        fmt::format("the model cannot read {}: {}", name, why.message);
    return false;
  }
  const std::string source = stem + ".c";
  if (!WriteText(dir + "/" + source, text, &failure->message)) {
    failure->kind = FailureKind::kInput;
    return false;
  }
  for (Dialect dialect : kDialects) {
    Build build{name, source, dialect,
                fmt::format("{}-{}", stem, DialectName(dialect)), ""};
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

// Tells that a signal ended the check, when one did.
bool Interrupted(const Sandbox& sandbox, Failure* failure) {
  const int sig = sandbox.Interrupted();
  if (sig == 0)
    return false;
  failure->kind = FailureKind::kInput;
  failure->message =
      fmt::format("ended by signal {} ({})", sig, strsignal(sig));
  return true;
}

// True when `path` is a regular file.
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compiles every build side by side; fails at the first, in order, that
// does not compile.
bool CompileAll(const std::vector<Build>& builds, const Compilers& compilers,
                Sandbox* sandbox, const Fences& fences, Failure* failure) {
  std::vector<Job> jobs;
  for (const Build& build : builds) {
    Job job;
    job.argv = CompileCommand(compilers, build.dialect);
    job.argv.insert(job.argv.end(), {build.source, "-o", build.program});
    jobs.push_back(std::move(job));
  }
  sandbox->Run(fences, &jobs);
  if (Interrupted(*sandbox, failure))
    return false;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    const std::string name = BuildName(builds[i]);
    if (job.start_errno != 0) {
      failure->kind = FailureKind::kInput;
      failure->message =
          fmt::format("cannot run the compiler {} for {}: {}", job.argv[0],
                      name, std::strerror(job.start_errno));
      return false;
    }
    if (!job.stopped.empty() || !Succeeded(job)) {
      failure->message =
          fmt::format("{} does not compile: {} {}{}", name, CompilerShown(job),
                      Outcome(job), QuotedErrors(job, sandbox->dir()));
      return false;
    }
    if (!IsFile(sandbox->dir() + "/" + builds[i].program)) {
      failure->kind = FailureKind::kInput;
      failure->message = fmt::format(
          "{}: the compiler {} exits with status 0 but makes no "
          "program",
          name, CompilerShown(job));
      return false;
    }
  }
  return true;
}

// Runs every program built side by side; fails at the first, in order, that
// does not exit with status 0 within its fences, or prints another text
// than the model. `printed` gets what each printed.
bool RunAll(const std::vector<Build>& builds, Sandbox* sandbox,
            const Fences& fences, std::vector<std::string>* printed,
            Failure* failure) {
  std::vector<Job> jobs;
  for (const Build& build : builds) {
    Job job;
    job.argv = {"./" + build.program};
    jobs.push_back(std::move(job));
  }
  sandbox->Run(fences, &jobs);
  if (Interrupted(*sandbox, failure))
    return false;
  for (size_t i = 0; i < jobs.size(); ++i) {
    Job& job = jobs[i];
    const std::string name = BuildName(builds[i]);
    if (job.start_errno != 0) {
      failure->kind = FailureKind::kInput;
      failure->message =
          fmt::format("cannot run {}, {}: {}", name, builds[i].program,
                      std::strerror(job.start_errno));
      return false;
    }
    if (!job.stopped.empty() || !Succeeded(job)) {
      failure->message =
          fmt::format("{} {}{}", name, Outcome(job),
                      QuotedErrors(job, sandbox->dir(), kQuotedWidth));
      return false;
    }
    const std::string diff =
        FirstDifference(builds[i].expected, job.out, "model", "printed");
    if (!diff.empty()) {
      failure->message =
          fmt::format("{} prints another text than the model; {}", name, diff);
      return false;
    }
    printed->push_back(std::move(job.out));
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
                    Failure* failure) {
  return CompileClosure(text, compilers, CompileFences(), failure);
}

bool CompileClosure(std::string_view text, const Compilers& compilers,
                    const CompileFences& fences, Failure* failure) {
  *failure = RuleFailure("");
  CompileFences fenced = fences;
  if (!fenced.programs.enclosure.empty()) {
    const std::string why = WhyNotEnclosed(fenced.programs.enclosure);
    if (!why.empty() && fenced.enclosed_only) {
      failure->kind = FailureKind::kInput;
      failure->message = "the programs built cannot be enclosed here: " + why;
      return false;
    }
    if (!why.empty())
      fenced.programs.enclosure.clear();
  }
  Sandbox sandbox;
  if (!sandbox.Make(&failure->message)) {
    failure->kind = FailureKind::kInput;
    return false;
  }
  const std::string& dir = sandbox.dir();
  std::vector<Build> builds;
  std::vector<std::string> printed;
  if (!PlanBuilds(dir, "source", "the source", text, &builds, failure) ||
      !CompileAll(builds, compilers, &sandbox, fenced.compilers, failure) ||
      !RunAll(builds, &sandbox, fenced.programs, &printed, failure))
    return false;
  std::vector<Build> again;
  for (size_t k = 0; k < kPictures; ++k)
    if (!PlanBuilds(dir, fmt::format("picture{}", k + 1),
                    fmt::format("the text {}", PictureName(k)), printed[k],
                    &again, failure))
      return false;
  std::vector<std::string> printed_again;
  return CompileAll(again, compilers, &sandbox, fenced.compilers, failure) &&
         RunAll(again, &sandbox, fenced.programs, &printed_again, failure);
}

}  // namespace portrait
