// How long the toolkit takes on the checked-in source: the forge writing it
// anew from the three masks, and the checker reading and checking it.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "checker.h"
#include "file.h"
#include "forge.h"
#include "mask.h"
#include "source.h"

namespace {

std::string Text() {
  std::string text, err;
  portrait::Diagnostic why;
  if (!portrait::ReadFile(PORTRAIT_SOURCE_FILE, &text, &err))
    std::abort();
  return text;
}

void BM_Forge(benchmark::State& state) {
  portrait::Source base;
  std::string err;
  portrait::Diagnostic why;
  if (!portrait::ReadSource(Text(), &base, &why))
    std::abort();
  std::array<portrait::Mask, 3> masks;
  const char* names[] = {"kestrel.txt", "heron.txt", "glass.txt"};
  for (size_t k = 0; k < 3; ++k)
    if (!portrait::LoadMask(std::string(PORTRAIT_PICTURES_DIR) + "/" + names[k],
                            &masks[k], &err))
      std::abort();
  std::vector<std::string> caption;
  if (!portrait::ReadCaption(Text(), base, &caption, &err))
    std::abort();
  const std::array<portrait::Drawing, 3> drawings = portrait::DrawingsOf(masks);
  for (auto _ : state) {
    portrait::Forged forged;
    if (!portrait::ForgeSource(base, caption, drawings, {}, &forged,
                               &err))
      state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(forged.source);
  }
}
BENCHMARK(BM_Forge)->Unit(benchmark::kMillisecond);

void BM_Check(benchmark::State& state) {
  const std::string text = Text();
  for (auto _ : state) {
    portrait::Checked checked;
    std::string err;
    portrait::Diagnostic why;
    if (!portrait::CheckSource(text, &checked, &why) || !checked.faults.empty())
      state.SkipWithError("the source does not check");
    benchmark::DoNotOptimize(checked.faults);
  }
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
