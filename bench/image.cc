// From a 4000 x 3000 JPEG to a source: how long decoding takes, how long
// the rest takes beyond it (the image's drawing and the forge), and how
// much memory the forge command takes at its peak beside the decoded
// image's size.
//   bench_image [RUNS]   RUNS: timed runs of each step, default 5
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "drawing/shape.h"
#include "images/drawing_file.h"
#include "images/image_file.h"
#include "make/base.h"
#include "make/forge.h"
#include "median.h"
#include "model/file.h"
#include "model/source.h"
#include "run.h"
#include "testdata/images.h"

namespace {

constexpr size_t kWidth = 4000, kHeight = 3000;

// Says `what` and ends the run.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_image: %s\n", what.c_str());
  std::exit(1);
}

// Runs `argv` with its output discarded; its peak resident memory in KiB.
long PeakKiB(const std::vector<std::string>& argv) {
  const portrait_tests::Ran ran =
      portrait_tests::RunProgram(argv, portrait_tests::Stdout::kDiscard);
  if (ran.status != 0)
    Fail("the forge command failed on the image: " + ran.err);
  return ran.peak_kib;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t runs = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 5;
  std::string jpeg, err, text;
  if (!portrait::testdata::EncodeJpeg(
          portrait::testdata::DarkShapeOnNoisyLight(kWidth, kHeight), 90,
          &jpeg))
    Fail("cannot make the JPEG");
  const std::string path = PORTRAIT_BENCH_WORK_DIR "/bench_image.jpg";
  if (!portrait::WriteFileAtomically(path, jpeg, &err) ||
      !portrait::ReadFile(PORTRAIT_SOURCE_FILE, &text, &err))
    Fail(err);
  // The commands first, from a parent that holds little: a child's peak
  // counts what it shared with its parent before it ran the command.
  jpeg = std::string();
  const long peak = PeakKiB({PORTRAIT_FORGE, "forge", "-q", "--stdout",
                             "--source", PORTRAIT_SOURCE_FILE, "--c", path,
                             "--cxx98", path, "--cxx11", path});
  const long floor = PeakKiB({PORTRAIT_FORGE, "forge", "-q", "--stdout",
                              "--source", PORTRAIT_SOURCE_FILE, "--c",
                              PORTRAIT_PICTURES_DIR "/kestrel.txt", "--cxx98",
                              PORTRAIT_PICTURES_DIR "/heron.txt", "--cxx11",
                              PORTRAIT_PICTURES_DIR "/glass.txt"});
  if (!portrait::ReadFile(path, &jpeg, &err, portrait::kMaxImageFileBytes))
    Fail(err);
  portrait::Base base;
  portrait::Failure failure;
  if (!portrait::ReadBase(text, portrait::BaseCheck::kRead, &base, &failure))
    Fail("cannot read the source: " + failure.message);

  portrait::Image image;
  const double decode = MedianMs(runs, [&] {
    image = portrait::Image();
    if (!portrait::DecodeImage(jpeg, path, &image, &err))
      Fail(err);
  });
  portrait::Drawing drawing;
  const double draw = MedianMs(runs, [&] {
    portrait::ShapeFound found;
    portrait::Failure read;
    if (!portrait::DrawingOfImage(image, {}, portrait::kImageDrawingColumns,
                                  &drawing, &found, &read))
      Fail(read.message);
  });
  const double forge = MedianMs(runs, [&] {
    portrait::Forged forged;
    if (!portrait::ForgeSource(base, {drawing, drawing, drawing}, {}, &forged,
                               &failure))
      Fail(failure.message);
  });
  const double decoded_mib =
      static_cast<double>(image.pixels.size()) / (1 << 20);

  std::printf("a %zu x %zu JPEG of %zu bytes, median of %zu runs:\n", kWidth,
              kHeight, jpeg.size(), runs);
  std::printf("  decoding it                      %8.1f ms\n", decode);
  std::printf("  its drawing                      %8.1f ms\n", draw);
  std::printf("  the forge from three drawings    %8.1f ms\n", forge);
  std::printf("  beyond decoding, one image       %8.1f ms (goal < 500)\n",
              draw + forge);
  std::printf("  beyond decoding, three images    %8.1f ms\n",
              3 * draw + forge);
  std::printf(
      "forge -q on three such images (each read in turn), and on the "
      "text masks:\n");
  std::printf("  peak memory                      %8.1f MiB\n", peak / 1024.0);
  std::printf("  the same command on text masks   %8.1f MiB\n", floor / 1024.0);

  std::printf("  the decoded image                %8.1f MiB (RGB)\n",
              decoded_mib);
  std::printf("  peak over the decoded image      %8.2f (goal < 4)\n",
              peak / 1024.0 / decoded_mib);
  return 0;
}
