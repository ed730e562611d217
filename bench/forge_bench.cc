// How long the toolkit takes on the checked-in source: the forge writing it
// anew from the masks the search found, the search for each picture from
// its drawing, and the checker reading and checking it; and how long reading
// a targets file takes, the checked-in one and one of a million pictures.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "check/checker.h"
#include "drawing/mask.h"
#include "make/forge.h"
#include "make/search.h"
#include "make/targets_file.h"
#include "model/file.h"
#include "model/source.h"

namespace {

std::string Text() {
  std::string text, err;
  portrait::Failure why;
  if (!portrait::ReadFile(PORTRAIT_SOURCE_FILE, &text, &err))
    std::abort();
  return text;
}

// What the forge starts from: the checked-in source's base and caption,
// and the masks in `dir` under pictures/.
struct Inputs {
  portrait::Base base;
  std::array<portrait::Drawing, 3> drawings;
  portrait::Targets targets;
};

Inputs Read(const std::string& dir) {
  Inputs in;
  std::string err;
  portrait::Failure why;
  if (!portrait::ReadSource(Text(), &in.base.source, &why) ||
      !portrait::ReadCaption(Text(), in.base.source, &in.base.caption, &err) ||
      !portrait::LoadTargets(
          std::string(PORTRAIT_PICTURES_DIR) + "/targets.json", &in.targets,
          &err))
    std::abort();
  std::array<portrait::Mask, 3> masks;
  portrait::Failure read;
  for (size_t k = 0; k < 3; ++k)
    if (!portrait::LoadMask(std::string(PORTRAIT_PICTURES_DIR) + "/" + dir +
                                portrait::kDrawingNames[k],
                            &masks[k], &read))
      std::abort();
  in.drawings = portrait::DrawingsOf(masks);
  return in;
}

// The forge from the masks the search found, to the targets.
void BM_Forge(benchmark::State& state) {
  const Inputs in = Read("tuned/");
  portrait::ForgeAims aims;
  aims.targets = &in.targets;
  portrait::Failure failure;
  for (auto _ : state) {
    portrait::Forged forged;
    if (!portrait::ForgeSource(in.base, in.drawings, aims, &forged, &failure))
      state.SkipWithError(failure.message.c_str());
    benchmark::DoNotOptimize(forged.source);
  }
}
BENCHMARK(BM_Forge)->Unit(benchmark::kMillisecond);

// The forge from the checked-in drawings, without targets: what the web
// page does with drawings of its own (bench/web.mjs compares).
void BM_ForgeDrawings(benchmark::State& state) {
  const Inputs in = Read("");
  portrait::Failure failure;
  for (auto _ : state) {
    portrait::Forged forged;
    if (!portrait::ForgeSource(in.base, in.drawings, {}, &forged, &failure))
      state.SkipWithError(failure.message.c_str());
    benchmark::DoNotOptimize(forged.source);
  }
}
BENCHMARK(BM_ForgeDrawings)->Unit(benchmark::kMillisecond);

// The search for one picture, from its drawing to its targets.
void BM_Search(benchmark::State& state) {
  const size_t k = static_cast<size_t>(state.range(0));
  const Inputs in = Read("");
  const portrait::PictureTargets& aim = in.targets.pictures[k];
  std::string err;
  portrait::Stream stream;
  const std::array<size_t, 3> probe = {77, 438, 1042};
  if (!portrait::ForgeStream(in.base, 1301, probe, &stream, &err))
    std::abort();
  const portrait::Drawing scaled = portrait::Scaled(
      portrait::Trimmed(in.drawings[k]), *aim[portrait::Figure::kRows],
      *aim[portrait::Figure::kWidestRow]);
  for (auto _ : state) {
    portrait::Searched searched;
    if (!portrait::SearchPicture(stream, probe[k], scaled, aim,
                                 portrait::SearchLimits(), nullptr, &searched,
                                 &err) ||
        searched.distance != 0)
      state.SkipWithError("the search missed its targets");
    benchmark::DoNotOptimize(searched.fit.codes);
  }
}
BENCHMARK(BM_Search)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Check(benchmark::State& state) {
  const std::string text = Text();
  for (auto _ : state) {
    portrait::Checked checked;
    std::string err;
    portrait::Failure why;
    if (!portrait::CheckSource(text, &checked, &why) || !checked.faults.empty())
      state.SkipWithError("the source does not check");
    benchmark::DoNotOptimize(checked.faults);
  }
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

// Reading targets: the checked-in file with no argument, or a file of
// state.range(0) pictures, all the first, which is refused.
void BM_ReadTargets(benchmark::State& state) {
  std::string json, err;
  const size_t pictures = static_cast<size_t>(state.range(0));
  if (pictures == 0 &&
      !portrait::ReadFile(std::string(PORTRAIT_PICTURES_DIR) + "/targets.json",
                          &json, &err))
    std::abort();
  if (pictures > 0) {
    json = R"({"pictures": [)";
    for (size_t k = 0; k < pictures; ++k)
      json += k == 0 ? R"({"dialect": "c"})" : R"(, {"dialect": "c"})";
    json += "]}";
  }
  for (auto _ : state) {
    portrait::Targets targets;
    const bool read = portrait::ParseTargets(json, "t.json", &targets, &err);
    if (read != (pictures == 0))
      state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(targets);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ReadTargets)->Arg(0)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
