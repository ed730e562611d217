// Writes the image fuzz test's seeds into the directory it is given: small
// PNG files of each channel count, and interlaced, 16-bit and palette ones;
// grey and colour JPEG files, a progressive one and one turned by EXIF; a
// WebP, GIF, TIFF, BMP and PNM file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "images/image_file.h"
#include "model/file.h"
#include "testdata/formats.h"
#include "testdata/images.h"

namespace {

using portrait::Image;
namespace testdata = portrait::testdata;

// `image` as EncodePng writes it; empty when it cannot.
std::string Png(const Image& image) {
  std::string png, err;
  return portrait::EncodePng(image, &png, &err) ? png : "";
}

// `image` as a JPEG file of quality 75; empty when it cannot be made.
std::string Jpeg(const Image& image, bool progressive = false) {
  std::string jpeg;
  return testdata::EncodeJpeg(image, 75, &jpeg, progressive) ? jpeg : "";
}

// The seeds, each as its file's name and bytes (empty if it was not made).
std::vector<std::pair<std::string, std::string>> Seeds() {
  const Image shape = testdata::SilhouetteWithAlpha(16, 12);
  const Image grey = testdata::LightShapeOnDark(16, 16);
  const Image colour = testdata::DarkShapeOnNoisyLight(16, 16);
  return {
      {"grey.png", Png(testdata::WithChannels(shape, 1))},
      {"grey_alpha.png", Png(testdata::WithChannels(shape, 2))},
      {"rgb.png", Png(testdata::WithChannels(shape, 3))},
      {"rgba.png", Png(shape)},
      {"interlaced.png",
       testdata::WritePng({.color_type = 6, .interlaced = true}, 16, 12,
                          testdata::Samples(shape))},
      {"grey16.png", testdata::WritePng({.color_type = 0, .bit_depth = 16}, 4,
                                        2, {0, 1, 2, 0x7FFF, 0x8000, 3, 4, 5})},
      {"palette.png",
       testdata::WritePng(
           {.color_type = 3, .palette = {255, 0, 0, 0, 0, 255}, .trns = {0}}, 4,
           2, {0, 1, 1, 0, 1, 0, 0, 1})},
      {"grey.jpg", Jpeg(grey)},
      {"colour.jpg", Jpeg(colour)},
      {"progressive.jpg", Jpeg(colour, /*progressive=*/true)},
      {"exif.jpg", testdata::WithExifOrientation(Jpeg(colour), 6)},
      {"picture.webp", testdata::WebpOf(testdata::Picture())},
      {"picture.gif", testdata::GifOf(testdata::Picture())},
      {"picture.tif", testdata::TiffOf(testdata::Picture())},
      {"picture.bmp", testdata::BmpOf(testdata::Picture())},
      {"picture.ppm", testdata::PpmOf(testdata::Picture())},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  for (const auto& [name, bytes] : Seeds()) {
    std::string err = "not made";
    if (bytes.empty() ||
        !portrait::WriteFileAtomically(dir + "/" + name, bytes, &err)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), err.c_str());
      return 1;
    }
  }
  return 0;
}
