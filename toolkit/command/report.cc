// How the verbs speak and write.
#include "command/report.h"

#include <fmt/core.h>

#include <cstdio>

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

// "-o out.c", or the path alone for an argument.
std::string Named(const NamedFile& file) {
  return file.option.empty() ? file.path : file.option + " " + file.path;
}

// Whether `file` names a file to compare.
bool Compared(const NamedFile& file) {
  return !file.path.empty() && file.path != kStandardOutput;
}

}  // namespace

bool OutputsApart(const std::vector<NamedFile>& outputs,
                  const std::vector<NamedFile>& inputs) {
  for (size_t k = 0; k < outputs.size(); ++k) {
    if (!Compared(outputs[k]))
      continue;
    for (const NamedFile& input : inputs)
      if (Compared(input) && SameFile(outputs[k].path, input.path)) {
        Complain(
            fmt::format("{} names the input {}; give the output a "
                        "path of its own; nothing was written",
                        Named(outputs[k]), Named(input)));
        return false;
      }
    // Looking only at earlier outputs meets each pair once and never compares a file with itself:
    // for three outputs the pairs are 1-0, 2-0 and 2-1.
    for (size_t j = 0; j < k; ++j)
      if (Compared(outputs[j]) && SameFile(outputs[k].path, outputs[j].path)) {
        Complain(
            fmt::format("{} and {} name one file; give each output a "
                        "path of its own; nothing was written",
                        Named(outputs[j]), Named(outputs[k])));
        return false;
      }
  }
  return true;
}

void Complain(const std::string& message) {
  std::fprintf(stderr, "portrait_forge: %s\n", message.c_str());
}

void ComplainAt(const std::string& file, std::string_view text,
                const Diagnostic& diagnostic) {
  std::fprintf(stderr, "%s\n", Format(file, text, diagnostic).c_str());
}

bool WriteOut(std::string_view text) {
  // A full count only shows that stdio took the bytes, which may still sit in its buffer. Empty
  // text passes, as 0 equals 0.
  const bool wrote =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush stands first so that it runs even after a short write, and it brings out errors the
  // buffer held back.
  if (std::fflush(stdout) == 0 && wrote)
    return true;
  Complain("cannot write to standard output");
  return false;
}

bool ReadInput(const std::string& path, std::string* text) {
  std::string err;
  if (ReadFile(path, text, &err))
    return true;
  Complain(err);
  return false;
}

}  // namespace portrait
