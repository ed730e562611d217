// How the verbs speak and write.
#include "command/report.h"

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "model/file.h"

namespace portrait {

// Carries the verbs' messages to standard error and their text to standard output, reads input
// files, and checks that output paths do not collide. The functions that return bool print the
// reason for a failure themselves, so the caller has only to stop and pick an exit code.
// OutputsApart says that nothing was written, so it has to run before any output is opened.
const char kExitStatusHelp[] =
    "Exit status: 0 done; 1 what was asked cannot be made or does not hold, "
    "of inputs that were read: a rule fails, a build prints another text, "
    "targets or a fit cannot be met, a picture cannot be laid out, a shape "
    "fills no cell; 2 an input cannot be read, an option is refused, or an "
    "output cannot be written, and then no file is written.";

namespace {

// "-o out.c", the path alone for an argument, "--source - (standard
// input)", or "standard output".
std::string Named(const NamedFile& file, bool output) {
  if (output && file.path == kStandardOutput)
    return "standard output";
  const std::string named =
      file.option.empty() ? file.path : file.option + " " + file.path;
  return !output && file.path == kStandardInput ? named + " (standard input)"
                                                : named;
}

// Where `file` is: standard input or output for `-`, else its path.
FileAt FileOf(const NamedFile& file, bool output) {
  if (output && file.path == kStandardOutput)
    return FileAt{"", STDOUT_FILENO};
  if (!output && file.path == kStandardInput)
    return FileAt{"", STDIN_FILENO};
  return FileAt{file.path};
}

// Whether `file` is one to compare with the others: a built-in input (no
// path) is not, and neither is a terminal, a device such as /dev/null or a
// socket, which are read and written as streams apart.
bool Compared(const NamedFile& file, bool output) {
  const unsigned type = FileType(FileOf(file, output));
  return !file.path.empty() && type != S_IFCHR && type != S_IFSOCK;
}

// What an output that is no file is, for its message; null for a file, a
// directory (refused when it is written) or a path with nothing there yet.
const char* NoFile(const NamedFile& output) {
  if (output.path.empty() || output.path == kStandardOutput)
    return nullptr;
  switch (FileType(FileOf(output, true))) {
    case S_IFIFO:
      return "a pipe or FIFO";
    case S_IFCHR:
    case S_IFBLK:
      return "a device";
    case S_IFSOCK:
      return "a socket";
    default:
      return nullptr;
  }
}

}  // namespace

bool OutputsApart(const std::vector<NamedFile>& outputs,
                  const std::vector<NamedFile>& inputs, Failure* failure) {
  for (const NamedFile& output : outputs)
    if (const char* what = NoFile(output)) {
      *failure = InputFailure(fmt::format(
          "{} is {}, not a file; {}nothing was written", Named(output, true),
          what, output.option == "-o" ? "-o - writes standard output; " : ""));
      return false;
    }
  for (size_t k = 0; k < outputs.size(); ++k) {
    if (!Compared(outputs[k], true))
      continue;
    const FileAt out = FileOf(outputs[k], true);
    for (const NamedFile& input : inputs)
      if (Compared(input, false) && SameFile(out, FileOf(input, false))) {
        *failure = InputFailure(fmt::format(
            "{} {} the input {}; give the output a path of its own; "
            "nothing was written",
            Named(outputs[k], true),
            outputs[k].path == kStandardOutput ? "is" : "names",
            Named(input, false)));
        return false;
      }
    for (size_t j = 0; j < k; ++j)
      if (Compared(outputs[j], true) &&
          SameFile(out, FileOf(outputs[j], true))) {
        *failure = InputFailure(
            fmt::format("{} and {} name one file; give each output a "
                        "path of its own; nothing was written",
                        Named(outputs[j], true), Named(outputs[k], true)));
        return false;
      }
  }
  return true;
}

int ExitStatus(FailureKind kind) {
  switch (kind) {
    case FailureKind::kRule:
      return kExitRule;
    case FailureKind::kInput:
    case FailureKind::kInternal:
      break;
  }
  return kExitInput;
}

int Fail(const Failure& failure) {
  if (failure.file.empty())
    std::fprintf(stderr, "portrait_forge: %s\n", failure.message.c_str());
  else
    std::fprintf(stderr, "%s\n", Format(failure).c_str());
  return ExitStatus(failure.kind);
}

bool WriteOut(std::string_view text, Failure* failure) {
  const bool wrote =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && wrote)
    return true;
  *failure = InputFailure("cannot write to standard output");
  return false;
}

bool ReadInput(const std::string& path, std::string* text, Failure* failure) {
  std::string err;
  if (ReadFile(path, text, &err))
    return true;
  *failure = InputFailure(std::move(err));
  return false;
}

}  // namespace portrait
