// Proving the closure with real compilers: a source text and the three texts
// its builds print, each built in the three dialects and run, print exactly
// what the model predicts.
#ifndef PORTRAIT_CHECK_COMPILE_H_
#define PORTRAIT_CHECK_COMPILE_H_

#include <string>
#include <string_view>

#include "check/sandbox.h"
#include "model/failure.h"

namespace portrait {

/// The compilers the closure is built with: a program name, looked up on
/// PATH, or a path each.
struct Compilers {
  std::string cc = "gcc";   ///< builds the C dialect
  std::string cxx = "g++";  ///< builds C++98 and C++11
};

/// The compilers named by $CC and $CXX; gcc and g++ where one is unset or
/// empty.
Compilers CompilersFromEnvironment();

/// The fences of the compilers and of the programs they build.
struct CompileFences {
  /// A compiler: two minutes, a minute of CPU, 2 GiB, files of 64 MiB.
  Fences compilers = {.wall_seconds = 120,
                      .cpu_seconds = 60,
                      .memory_bytes = rlim_t{2} << 30,
                      .file_bytes = rlim_t{64} << 20,
                      .forks = true};
  /// A built program, which prints a few kB and needs nothing else: 10 s,
  /// 10 s of CPU, 256 MiB, no process and no byte written to a file,
  /// enclosed by bwrap where it can be (check/enclosure.h).
  Fences programs = {.enclosure = "bwrap"};
  /// True when the programs may run only enclosed: where they cannot be,
  /// nothing is built. False runs them within the bounds alone there.
  bool enclosed_only = false;
};

/// Builds `text` with `compilers` in the three dialects, in a Sandbox, and
/// runs each program there; then builds and runs each of the three texts
/// printed the same way. Every build of every text must compile, exit with
/// status 0 within its fences and print the model's prediction for that
/// text and dialect, with the newline that puts adds. Fails at the first
/// build that does not, naming the text and the dialect: a broken rule
/// when a build, a run or an output is at fault, bad input when nothing
/// could be judged (a compiler that cannot be started, no directory to
/// build in, or programs that may run only enclosed and cannot be). A
/// program's standard error is quoted by its first lines, each cut short.
[[nodiscard]] bool CompileClosure(std::string_view text,
                                  const Compilers& compilers, Failure* failure);

/// The same within `fences`, which tests narrow.
[[nodiscard]] bool CompileClosure(std::string_view text,
                                  const Compilers& compilers,
                                  const CompileFences& fences,
                                  Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_COMPILE_H_
