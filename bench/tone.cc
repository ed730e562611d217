// How faithful tone pictures are to photographs: for the photographs of
// pictures/photos, the tone figure of each forged picture beside its
// ceiling, the tone figure of the best picture of the same cells with no
// price on a run at all (every cell laid out for tone, poured with the
// picture's own characters). Three photographs at once, on both
// backgrounds; one beside two checked-in drawings; and the overlap of the
// icons, read as shapes, beside two checked-in drawings. Then the forge's
// cost: three 512-pixel photographs beside one `gcc -c` of the source
// (callgrind instructions), and a 4000 x 3000 JPEG photograph beside jp2a
// converting the same file (cpu time, in turns).
//   bench_tone [RUNS]   RUNS: timed runs of each command, default 11
#include "drawing/tone.h"

#include <fmt/core.h>
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing/tone_cells.h"
#include "drawing/tone_figure.h"
#include "images/drawing_file.h"
#include "images/image_file.h"
#include "instructions.h"
#include "make/base.h"
#include "make/forge.h"
#include "make/tone_forge.h"
#include "model/codes.h"
#include "model/file.h"
#include "run.h"
#include "testdata/images.h"

namespace {

namespace fs = std::filesystem;
using portrait::Drawing;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_tone: %s\n", what.c_str());
  std::exit(1);
}

std::string Photo(const std::string& name) {
  return std::string(PORTRAIT_PICTURES_DIR "/photos/") + name;
}

Drawing Load(const std::string& path, const portrait::ShapeOptions& options) {
  Drawing d;
  std::string note;
  portrait::Failure read;
  if (!portrait::LoadDrawing(path, options, &d, &note, &read))
    Fail(read.message);
  return d;
}

// The printed picture `text`'s rows, with its cells laid out for tone with
// no price on a run, and poured with the picture's own characters in turn.
double Ceiling(const std::string& text, const Drawing& tone, size_t rows,
               size_t columns) {
  Drawing at = tone;
  at.rule = portrait::CellRule{};
  at = portrait::Scaled(at, rows, columns);
  const std::vector<uint8_t> cells = portrait::ToneCells(at, 0);
  std::string ink;
  for (char c : text)
    if (c != ' ' && c != '\n')
      ink += c;
  std::string picture;
  size_t next = 0;
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns; ++c)
      picture += cells[r * columns + c] ? ink[next++ % ink.size()] : ' ';
    picture += '\n';
  }
  return portrait::ToneFigure(picture, tone, columns);
}

struct Picture {
  std::string name;
  double tone = 0, ceiling = 0;
  size_t rows = 0, columns = 0;
};

// The three drawings forged from the checked-in source as the command
// forges them; `what` names them when they cannot be.
portrait::Forged Forged(const std::array<Drawing, 3>& drawings,
                        const std::string& what) {
  std::string text, err;
  if (!portrait::ReadFile(PORTRAIT_SOURCE_FILE, &text, &err))
    Fail(err);
  portrait::Base base;
  portrait::Failure failure;
  if (!portrait::ReadBase(text, portrait::BaseCheck::kForging, &base, &failure))
    Fail(failure.message);
  portrait::Forged forged;
  portrait::ForgeAims aims;
  aims.base_checked = true;
  if (!portrait::ForgeWithTones(base, drawings, aims, &forged, &failure))
    Fail(what + ": " + failure.message);
  return forged;
}

// Forges the three drawings; the tone pictures' figures.
std::vector<Picture> Forge(const std::array<std::string, 3>& names,
                           const std::array<Drawing, 3>& drawings) {
  const portrait::Forged forged =
      Forged(drawings, names[0] + " " + names[1] + " " + names[2]);
  std::vector<Picture> out;
  for (size_t k = 0; k < portrait::kPictures; ++k) {
    if (!drawings[k].rule.tone)
      continue;
    Picture p;
    p.name = names[k];
    p.rows = forged.masks[k].rows.size();
    p.columns = forged.masks[k].Width();
    p.tone =
        portrait::ToneFigure(forged.layouts[k].text, drawings[k], p.columns);
    p.ceiling = Ceiling(forged.layouts[k].text, drawings[k], p.rows, p.columns);
    out.push_back(p);
  }
  return out;
}

// Forges the icon `name` as picture 2 beside `drawings`' other two; prints
// and returns its picture's overlap with its drawing.
double Overlap(const std::string& name,
               const std::array<Drawing, 3>& drawings) {
  const portrait::Forged forged = Forged(drawings, name);
  const double overlap =
      portrait::PrintedOverlap(forged.layouts[1].text, forged.drawings[1]);
  std::printf("| %-28s | %3zu x %3zu | %5.1f%%  |\n", name.c_str(),
              forged.masks[1].rows.size(), forged.masks[1].Width(), overlap);
  return overlap;
}

// The cpu seconds (user and system) of one run of `argv`, which must
// succeed.
double CpuSeconds(const std::vector<std::string>& argv) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const portrait_tests::Ran ran =
      portrait_tests::RunProgram(argv, portrait_tests::Stdout::kDiscard);
  getrusage(RUSAGE_CHILDREN, &after);
  if (ran.status != 0)
    Fail(argv[0] + " failed: " + ran.err);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(after.ru_utime) - seconds(before.ru_utime) +
         seconds(after.ru_stime) - seconds(before.ru_stime);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A 4000 x 3000 JPEG photograph: a photograph of the set scaled up,
// written under the work folder.
std::string LargePhotograph() {
  portrait::Image small;
  std::string err, jpeg;
  if (!portrait::LoadImage(Photo("portrait-grace-hopper.jpg"), &small, &err))
    Fail(err);
  portrait::Image large = portrait::testdata::Blank(4000, 3000, 3, "large");
  for (size_t y = 0; y < 3000; ++y)
    for (size_t x = 0; x < 4000; ++x) {
      const uint8_t* from =
          small.At(x * small.width / 4000, y * small.height / 3000);
      uint8_t* to = large.pixels.data() + (y * 4000 + x) * 3;
      for (size_t c = 0; c < 3; ++c)
        to[c] = from[small.channels < 3 ? 0 : c];
    }
  if (!portrait::testdata::EncodeJpeg(large, 90, &jpeg))
    Fail("cannot encode the large photograph");
  const std::string path = PORTRAIT_BENCH_WORK_DIR "/large-photograph.jpg";
  if (!portrait::WriteFileAtomically(path, jpeg, &err))
    Fail(err);
  return path;
}

// The forge's cost beside its yardsticks.
void Costs(size_t runs) {
  const std::vector<std::string> three = {
      PORTRAIT_FORGE, "forge",
      "-q",           "--stdout",
      "--source",     PORTRAIT_SOURCE_FILE,
      "--c",          Photo("portrait-astronaut.jpg"),
      "--cxx98",      Photo("portrait-photographer.jpg"),
      "--cxx11",      Photo("portrait-grace-hopper.jpg")};
  const std::vector<std::string> gcc = {
      GCC_PATH, "-c", PORTRAIT_SOURCE_FILE, "-o",
      PORTRAIT_BENCH_WORK_DIR "/tone_portrait.o"};
  const unsigned long long forge_ir = Instructions(VALGRIND_PATH, three);
  const unsigned long long gcc_ir = Instructions(VALGRIND_PATH, gcc);
  std::printf(
      "## The forge of three 512-pixel photographs beside one gcc -c\n\n"
      "| command                          | instructions |\n"
      "|----------------------------------|--------------|\n"
      "| forge -q of three photographs    | %12llu |\n"
      "| gcc -c source/portrait.c         | %12llu |\n"
      "| ratio (goal at most 3)           | %12.2f |\n\n",
      forge_ir, gcc_ir,
      gcc_ir ? static_cast<double>(forge_ir) / static_cast<double>(gcc_ir)
             : 0.0);
  const std::string large = LargePhotograph();
  const std::vector<std::string> forge = {
      PORTRAIT_FORGE,       "forge", "-q", "--stdout", "--source",
      PORTRAIT_SOURCE_FILE, "--c",   large};
  std::printf("## A 4000 x 3000 JPEG photograph beside jp2a\n\n");
  if (std::string(JP2A_PATH).empty()) {
    std::printf("jp2a is not installed (apt-get install jp2a)\n");
    return;
  }
  const std::vector<std::string> jp2a = {JP2A_PATH, "--width=150", large};
  std::vector<double> f, j, ratio;
  for (size_t r = 0; r < runs; ++r) {  // in turns, so load touches both
    f.push_back(CpuSeconds(forge));
    j.push_back(CpuSeconds(jp2a));
    ratio.push_back(f.back() / std::max(j.back(), 1e-6));
  }
  std::printf(
      "| command                          | cpu ms |\n"
      "|----------------------------------|--------|\n"
      "| forge -q --c large.jpg           | %6.1f |\n"
      "| jp2a --width=150 large.jpg       | %6.1f |\n"
      "| ratio, pair by pair (goal 1.5)   | %6.2f |\n"
      "(medians of %zu runs each)\n",
      1000 * Median(f), 1000 * Median(j), Median(ratio), runs);
}

void Print(const std::vector<Picture>& pictures, double* worst_gap) {
  for (const Picture& p : pictures) {
    std::printf("| %-28s | %3zu x %3zu | %.3f | %.3f | %+.3f |\n",
                p.name.c_str(), p.rows, p.columns, p.tone, p.ceiling,
                p.tone - p.ceiling);
    *worst_gap = std::min(*worst_gap, p.tone - p.ceiling);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const size_t runs = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 11;
  const std::vector<std::array<std::string, 3>> triples = {
      {"portrait-astronaut.jpg", "animal-cat.jpg", "object-coffee.jpg"},
      {"portrait-grace-hopper.jpg", "animal-dogs.jpg", "scene-mountains.jpg"},
      {"portrait-photographer.jpg", "object-paintbrushes.jpg",
       "scene-forest-stream.jpg"},
      {"animal-ladybird.jpg", "object-fig-bowl.jpg", "scene-boats-sunset.jpg"},
      {"lowcontrast-foggy-lake.jpg", "lowcontrast-wood.jpg",
       "lowcontrast-clock-blur.jpg"},
      {"scene-rocket-launch.jpg", "portrait-astronaut.jpg", "animal-cat.jpg"},
  };
  const char* header =
      "| photograph                   | cells     | tone  | ceiling | gap    "
      "|\n"
      "|------------------------------|-----------|-------|---------|--------|"
      "\n";
  for (const auto background :
       {portrait::Background::kDark, portrait::Background::kLight}) {
    const bool dark = background == portrait::Background::kDark;
    std::printf("## Three photographs at once, %s background\n\n%s",
                dark ? "dark" : "light", header);
    double worst = 1;
    const portrait::ShapeOptions options{.background = background};
    for (const auto& names : triples) {
      std::array<Drawing, 3> drawings;
      for (size_t k = 0; k < 3; ++k)
        drawings[k] = Load(Photo(names[k]), options);
      Print(Forge(names, drawings), &worst);
    }
    std::printf("\nworst gap to the ceiling: %+.3f\n\n", worst);
  }
  std::printf("## One photograph beside the kestrel and the glass\n\n%s",
              header);
  double worst = 1;
  std::vector<std::string> photos;
  for (const auto& entry :
       fs::directory_iterator(PORTRAIT_PICTURES_DIR "/photos"))
    if (entry.path().extension() == ".jpg")
      photos.push_back(entry.path().filename().string());
  std::sort(photos.begin(), photos.end());
  const Drawing kestrel =
      Load(PORTRAIT_PICTURES_DIR "/kestrel.txt", portrait::ShapeOptions{});
  const Drawing glass =
      Load(PORTRAIT_PICTURES_DIR "/glass.txt", portrait::ShapeOptions{});
  for (const std::string& name : photos)
    Print(Forge({"kestrel", name, "glass"},
                {kestrel, Load(Photo(name), {}), glass}),
          &worst);
  std::printf("\nworst gap to the ceiling: %+.3f\n\n", worst);
  std::printf(
      "## The icons, read as shapes, beside the kestrel and the glass\n\n"
      "| icon                         | cells     | overlap |\n"
      "|------------------------------|-----------|---------|\n");
  double sum = 0;
  size_t icons = 0;
  for (const auto& entry :
       fs::directory_iterator(PORTRAIT_PICTURES_DIR "/photos"))
    if (entry.path().extension() == ".png")
      photos.push_back(entry.path().filename().string());
  std::sort(photos.begin(), photos.end());
  for (const std::string& name : photos) {
    if (name.rfind("icon-", 0) != 0)
      continue;
    const double overlap =
        Overlap(name, {kestrel, Load(Photo(name), {}), glass});
    sum += overlap;
    ++icons;
  }
  std::printf("\nmean overlap: %.1f%%\n\n", sum / static_cast<double>(icons));
  Costs(runs);
  return 0;
}
