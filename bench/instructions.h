// The instructions a whole command takes, as callgrind counts them, for the
// benchmarks that set the toolkit beside its yardsticks.
#ifndef PORTRAIT_BENCH_INSTRUCTIONS_H_
#define PORTRAIT_BENCH_INSTRUCTIONS_H_

#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"

/// Instructions of one run of `argv` and its children, counted by the
/// valgrind at `valgrind`; 0 without it or when the run fails.
inline unsigned long long Instructions(const std::string& valgrind,
                                       std::vector<std::string> argv) {
  if (valgrind.empty())
    return 0;
  argv.insert(argv.begin(),
              {valgrind, "--tool=callgrind", "--trace-children=yes",
               "--callgrind-out-file=/dev/null"});
  const portrait_tests::Ran ran =
      portrait_tests::RunProgram(argv, portrait_tests::Stdout::kDiscard);
  unsigned long long sum = 0;
  for (size_t at = ran.err.find("Collected : "); at != std::string::npos;
       at = ran.err.find("Collected : ", at + 1))
    sum += std::strtoull(ran.err.c_str() + at + 12, nullptr, 10);
  return ran.status == 0 ? sum : 0;
}

#endif  // PORTRAIT_BENCH_INSTRUCTIONS_H_
