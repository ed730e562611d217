// The time of the toolkit's commands as whole processes, beside what the
// compilers take for the same ground: the forge against one `gcc -c` of the
// source, and check against building the three dialects and running them.
// Each figure is the median wall time of repeated runs; the two sides of a
// row take turns, so that a change in the machine's load touches both.
//   bench_toolkit [ROUNDS]
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"

namespace {

using portrait_tests::RunProgram;
using portrait_tests::Stdout;

// Tool runs for each run of the compilers: the tool is quick, so more of
// its runs cost little and steady its median.
constexpr int kToolRunsPerRound = 10;

// A list of programs run one after the other, each with its arguments.
using Commands = std::vector<std::vector<std::string>>;

// Runs `commands` in order with their output discarded; the wall time in
// milliseconds, or a negative number when one of them fails.
double TimeCommands(const Commands& commands) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& argv : commands) {
    const portrait_tests::Ran ran = RunProgram(argv, Stdout::kDiscard);
    if (ran.status != 0) {
      fmt::print(stderr, "bench_toolkit: {} failed ({}): {}\n", argv[0],
                 ran.status, ran.err);
      return -1;
    }
  }
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The median of `times`.
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// One row of the table: a toolkit command and the compiler work it stands
// for, and how their times compare.
struct Row {
  const char* tool_name;       // the toolkit's side, as the table names it
  const char* compilers_name;  // the compilers' side, likewise
  Commands tool;               // what runs for the toolkit's side
  Commands compilers;          // what runs for the compilers' side
  bool as_speed_up;            // the ratio as times faster, not as a fraction
  const char* goal;            // the figure the ratio should reach
  double tool_ms = 0;          // median of the toolkit's side
  double compilers_ms = 0;     // median of the compilers' side
};

// Times both sides of `row` over `rounds` rounds.
bool Measure(int rounds, Row* row) {
  std::vector<double> tool, compilers;
  for (int r = 0; r < rounds; ++r) {
    const double c = TimeCommands(row->compilers);
    if (c < 0)
      return false;
    compilers.push_back(c);
    for (int k = 0; k < kToolRunsPerRound; ++k) {
      const double t = TimeCommands(row->tool);
      if (t < 0)
        return false;
      tool.push_back(t);
    }
  }
  row->tool_ms = Median(tool);
  row->compilers_ms = Median(compilers);
  return true;
}

// The path of `name` in the bench's work folder.
std::string Work(const char* name) {
  return fmt::format("{}/{}", PORTRAIT_BENCH_WORK_DIR, name);
}

// The forge writing the source anew from the masks the search found, to
// the targets, against one compile of it.
Row ForgeRow() {
  const std::string tuned = std::string(PORTRAIT_PICTURES_DIR) + "/tuned";
  return Row{
      "forge --targets --stdout",
      "gcc -c source/portrait.c",
      {{PORTRAIT_FORGE, "forge", "--stdout", "--source", PORTRAIT_SOURCE_FILE,
        "--c", tuned + "/kestrel.txt", "--cxx98", tuned + "/heron.txt",
        "--cxx11", tuned + "/glass.txt", "--targets",
        std::string(PORTRAIT_PICTURES_DIR) + "/targets.json"}},
      {{GCC_PATH, "-c", PORTRAIT_SOURCE_FILE, "-o", Work("portrait.o")}},
      false,
      "under 0.10"};
}

// The checker, against building the three dialects and running them.
Row CheckRow() {
  return Row{"check source/portrait.c",
             "gcc c11, g++ c++98, g++ c++11, run all 3",
             {{PORTRAIT_FORGE, "check", PORTRAIT_SOURCE_FILE}},
             {{GCC_PATH, "-std=c11", PORTRAIT_SOURCE_FILE, "-o", Work("c")},
              {GXX_PATH, "-x", "c++", "-std=c++98", PORTRAIT_SOURCE_FILE, "-o",
               Work("cxx98")},
              {GXX_PATH, "-x", "c++", "-std=c++11", PORTRAIT_SOURCE_FILE, "-o",
               Work("cxx11")},
              {Work("c")},
              {Work("cxx98")},
              {Work("cxx11")}},
             true,
             "100x faster"};
}

// How the two times of `row` compare, as the row's goal is put.
std::string Ratio(const Row& row) {
  return row.as_speed_up
             ? fmt::format("{:.0f}x faster", row.compilers_ms / row.tool_ms)
             : fmt::format("{:.3f}", row.tool_ms / row.compilers_ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  Row rows[] = {ForgeRow(), CheckRow()};
  for (Row& row : rows)
    if (!Measure(rounds, &row))
      return 1;
  fmt::print(
      "| toolkit                  | ms    | compilers                         "
      "       | ms    | ratio        | goal        |\n"
      "|--------------------------|-------|-----------------------------------"
      "-------|-------|--------------|-------------|\n");
  for (const Row& row : rows)
    fmt::print("| {:<24} | {:5.2f} | {:<40} | {:5.1f} | {:<12} | {:<11} |\n",
               row.tool_name, row.tool_ms, row.compilers_name, row.compilers_ms,
               Ratio(row), row.goal);
  fmt::print(
      "(whole processes, median wall time: {} rounds, each one run of the "
      "compilers and {} of the toolkit)\n",
      rounds, kToolRunsPerRound);
  return 0;
}
