// Running a program from a test: its exit status and what it wrote.
#ifndef PORTRAIT_TESTS_RUN_H_
#define PORTRAIT_TESTS_RUN_H_

#include <filesystem>
#include <string>
#include <vector>

namespace portrait_tests {

/// Where the program's standard output goes.
enum class Stdout { kCapture, kDevFull, kClosed, kDiscard };

/// What a program did.
struct Ran {
  int status = -1;  ///< exit status, or 128 + signal
  std::string out;  ///< standard output, when captured
  std::string err;  ///< standard error
  /// Peak resident memory in KiB; a forked child's counts the pages it
  /// shared with this process before it ran the program.
  long peak_kib = 0;
};

/// Runs `argv` (no shell) and waits for it.
Ran RunProgram(const std::vector<std::string>& argv,
               Stdout mode = Stdout::kCapture);

/// Reads a whole file; empty when it cannot be read.
std::string Slurp(const std::string& path);

/// Writes a whole file.
void Spit(const std::string& path, const std::string& text);

/// Makes `dir` an empty directory, removing whatever it held; returns it.
std::filesystem::path FreshDir(const std::filesystem::path& dir);

}  // namespace portrait_tests

#endif  // PORTRAIT_TESTS_RUN_H_
