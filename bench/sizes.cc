// The cost of sizing: the default forge from the checked-in drawings, as a
// user runs it (its report on standard error included), beside one `gcc -c`
// of the source (instructions as callgrind counts them, and the median wall
// time, in one run), and the forge at twice and three times the natural
// rows from three 512 x 512 images, beyond decoding them.
//   bench_sizes [RUNS]   RUNS: timed runs of each, default 21
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "drawing/shape.h"
#include "images/drawing_file.h"
#include "instructions.h"
#include "make/base.h"
#include "make/forge.h"
#include "median.h"
#include "model/file.h"
#include "model/source.h"
#include "run.h"
#include "testdata/images.h"

namespace {

using portrait_tests::RunProgram;
using portrait_tests::Stdout;

[[noreturn]] void Fail(const std::string& what) {
  fmt::print(stderr, "bench_sizes: {}\n", what);
  std::exit(1);
}

// Runs `argv` with its output discarded, failing the bench if it fails.
void Run(const std::vector<std::string>& argv) {
  const portrait_tests::Ran ran = RunProgram(argv, Stdout::kDiscard);
  if (ran.status != 0)
    Fail(argv[0] + " failed: " + ran.err);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t runs = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 21;
  const std::string pictures = PORTRAIT_PICTURES_DIR;
  const std::vector<std::string> forge = {PORTRAIT_FORGE,
                                          "forge",
                                          "--stdout",
                                          "--source",
                                          PORTRAIT_SOURCE_FILE,
                                          "--c",
                                          pictures + "/kestrel.txt",
                                          "--cxx98",
                                          pictures + "/heron.txt",
                                          "--cxx11",
                                          pictures + "/glass.txt"};
  const std::vector<std::string> gcc = {
      GCC_PATH, "-c", PORTRAIT_SOURCE_FILE, "-o",
      PORTRAIT_BENCH_WORK_DIR "/sizes_portrait.o"};
  const unsigned long long forge_ir = Instructions(VALGRIND_PATH, forge);
  const unsigned long long gcc_ir = Instructions(VALGRIND_PATH, gcc);
  std::vector<double> forge_ms, gcc_ms;
  for (size_t r = 0; r < runs; ++r) {  // in turn, so load touches both
    gcc_ms.push_back(MedianMs(1, [&] { Run(gcc); }));
    forge_ms.push_back(MedianMs(1, [&] { Run(forge); }));
  }
  std::sort(forge_ms.begin(), forge_ms.end());
  std::sort(gcc_ms.begin(), gcc_ms.end());
  const double f = forge_ms[runs / 2], g = gcc_ms[runs / 2];
  fmt::print(
      "| the default forge, checked-in drawings | instructions | ms    |\n"
      "|----------------------------------------|--------------|-------|\n"
      "| forge --stdout, its report on stderr   | {:12} | {:5.2f} |\n"
      "| gcc -c source/portrait.c               | {:12} | {:5.2f} |\n"
      "| ratio (goal at most 0.10)              | {:12.3f} | {:5.3f} |\n",
      forge_ir, f, gcc_ir, g,
      gcc_ir ? static_cast<double>(forge_ir) / static_cast<double>(gcc_ir)
             : 0.0,
      f / g);
  fmt::print(
      "(callgrind over the whole processes and their children; "
      "median wall time of {} runs each)\n\n",
      runs);

  // Three 512 x 512 images, decoded once: the time below is beyond that.
  std::string text, err;
  if (!portrait::ReadFile(PORTRAIT_SOURCE_FILE, &text, &err))
    Fail(err);
  portrait::Base base;
  portrait::Failure failure;
  if (!portrait::ReadBase(text, portrait::BaseCheck::kRead, &base, &failure))
    Fail("cannot read the source: " + failure.message);
  namespace td = portrait::testdata;
  const portrait::Image images[] = {td::SilhouetteWithAlpha(512, 512),
                                    td::DarkShapeOnNoisyLight(512, 512),
                                    td::LightShapeOnDark(512, 512)};
  std::array<portrait::Drawing, 3> drawings;
  const double draw = MedianMs(runs, [&] {
    for (size_t k = 0; k < 3; ++k) {
      portrait::ShapeFound found;
      portrait::Failure read;
      if (!portrait::DrawingOfImage(images[k], {},
                                    portrait::kImageDrawingColumns,
                                    &drawings[k], &found, &read))
        Fail(read.message);
    }
  });
  portrait::Forged natural;
  if (!portrait::ForgeSource(base, drawings, {}, &natural, &failure))
    Fail(failure.message);
  size_t rows = 0;
  for (const portrait::Layout& layout : natural.layouts)
    rows = std::max(rows, portrait::CountRows(layout.text));
  fmt::print(
      "three 512 x 512 images, beyond decoding (their drawings "
      "{:.1f} ms), median of {} runs:\n",
      draw, runs);
  for (size_t scale : {1, 2, 3}) {
    portrait::ForgeAims aims;
    aims.rows = scale == 1 ? 0 : scale * rows;
    bool made = true;
    portrait::Failure why_not;
    const double ms = MedianMs(runs, [&] {
      portrait::Forged forged;
      made = portrait::ForgeSource(base, drawings, aims, &forged, &why_not);
    });
    fmt::print("  --rows {:4} ({}x the natural rows)  {:7.1f} ms{}\n",
               scale * rows, scale, draw + ms,
               made ? scale == 3 ? " (goal under 100)" : ""
                    : "  refused: " + why_not.message);
  }
  return 0;
}
