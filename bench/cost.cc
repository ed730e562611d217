// The cost of a run of each portrait program beside its floor, a program
// built the same way that writes the same bytes with one puts: instructions
// counted by callgrind, and the median wall time of many runs.
//   bench_cost [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"

namespace {

using portrait_tests::RunProgram;
using portrait_tests::Stdout;

// Runs `program` with its output to /dev/null; false when it fails.
bool RunQuietly(const std::string& program) {
  return RunProgram({program}, Stdout::kDiscard).status == 0;
}

// Instructions of one run, as callgrind counts them; 0 when it fails.
unsigned long long Instructions(const std::string& program) {
  const portrait_tests::Ran ran =
      RunProgram({VALGRIND_PATH, "--tool=callgrind",
                  "--callgrind-out-file=/dev/null", program},
                 Stdout::kDiscard);
  const size_t at = ran.err.find("Collected : ");
  if (ran.status != 0 || at == std::string::npos)
    return 0;
  return std::strtoull(ran.err.c_str() + at + 12, nullptr, 10);
}

// Median wall times of `runs` runs of `a` and of `b`, in microseconds. The
// runs alternate, so that a change in the machine's load touches both.
bool MedianMicros(const std::string& a, const std::string& b, int runs,
                  double* median_a, double* median_b) {
  std::vector<double> times[2];
  const std::string* programs[2] = {&a, &b};
  for (int k = 0; k < runs; ++k) {
    for (int p = 0; p < 2; ++p) {
      const auto start = std::chrono::steady_clock::now();
      if (!RunQuietly(*programs[p]))
        return false;
      const auto end = std::chrono::steady_clock::now();
      times[p].push_back(
          std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  for (auto& t : times)
    std::sort(t.begin(), t.end());
  *median_a = times[0][times[0].size() / 2];
  *median_b = times[1][times[1].size() / 2];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 500;
  struct Pair {
    const char* name;
    const char* program;
    const char* floor;
  };
  const Pair pairs[] = {{"portrait_c", PORTRAIT_C, FLOOR_C},
                        {"portrait_cxx98", PORTRAIT_CXX98, FLOOR_CXX98},
                        {"portrait_cxx11", PORTRAIT_CXX11, FLOOR_CXX11}};
  std::printf(
      "| program        | instructions | floor  | ratio | above the floor "
      "| median wall (us) | floor (us) | ratio |\n"
      "|----------------|--------------|--------|-------|-----------------"
      "|------------------|------------|-------|\n");
  for (const Pair& p : pairs) {
    const unsigned long long ir = Instructions(p.program);
    const unsigned long long floor_ir = Instructions(p.floor);
    double t = 0, floor_t = 0;
    if (!ir || !floor_ir ||
        !MedianMicros(p.program, p.floor, runs, &t, &floor_t)) {
      std::fprintf(stderr, "bench_cost: could not measure %s\n", p.name);
      return 1;
    }
    std::printf(
        "| %-14s | %12llu | %6llu | %5.3f | %15llu | %16.0f | %10.0f | %5.2f "
        "|\n",
        p.name, ir, floor_ir, static_cast<double>(ir) / floor_ir, ir - floor_ir,
        t, floor_t, t / floor_t);
  }
  std::printf(
      "(wall time: median of %d runs each, program and floor taking turns)\n",
      runs);
  return 0;
}
