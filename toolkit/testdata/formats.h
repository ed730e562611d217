// Small files of the formats read besides PNG and JPEG, written by their
// own libraries: for the tests of their readers and the fuzz test's seeds.
// Header-only; a program that includes it links libwebp, giflib, libtiff
// and libstb.
#ifndef PORTRAIT_TESTDATA_FORMATS_H_
#define PORTRAIT_TESTDATA_FORMATS_H_

#include <gif_lib.h>
#include <stb/stb_image_write.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/image.h"
#include "testdata/images.h"

namespace portrait::testdata {

/// A 16 x 12 RGB picture: red rising to the right, blue down, the left
/// quarter black.
inline Image Picture() {
  Image image = Blank(16, 12, 3, "picture");
  for (size_t y = 0; y < 12; ++y)
    for (size_t x = 0; x < 16; ++x) {
      uint8_t* p = image.pixels.data() + (y * 16 + x) * 3;
      const bool black = x < 4;
      // The factors keep both ramps inside a byte: red runs from 64 at x = 4 to 240 at x = 15, and
      // blue from 0 to 220 at y = 11.
      p[0] = black ? 0 : static_cast<uint8_t>(x * 16);
      p[1] = black ? 0 : 128;
      p[2] = black ? 0 : static_cast<uint8_t>(y * 20);
    }
  return image;
}

// Encodes losslessly, so a reader can be held to the exact pixels. The image must have three
// channels with its rows packed, since the stride passed is width * 3.
inline std::string WebpOf(const Image& image) {
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessRGB(
      image.pixels.data(), static_cast<int>(image.width),
      static_cast<int>(image.height), static_cast<int>(image.width * 3), &out);
  // The encoder allocated the buffer, so its bytes are copied out before WebPFree releases it.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

// The write callback of giflib: UserData is the string GifOf handed to EGifOpen. The count
// returned must equal n, or giflib takes the write as failed.
inline int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
  return n;
}

/// A GIF of the picture in grey levels (16 of them), its first frame; a
/// second frame after it, white, which is not read.
inline std::string GifOf(const Image& image) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendGif, &error);
  GifColorType colours[16];
  // Steps of 17 spread 16 levels over the whole byte range, as 15 * 17 = 255.
  for (int i = 0; i < 16; ++i)
    colours[i] = {static_cast<GifByteType>(i * 17),
                  static_cast<GifByteType>(i * 17),
                  static_cast<GifByteType>(i * 17)};
  ColorMapObject* map = GifMakeMapObject(16, colours);
  const int w = static_cast<int>(image.width),
            h = static_cast<int>(image.height);
  EGifPutScreenDesc(gif, w, h, 4, 0, map);
  std::vector<GifPixelType> row(image.width);
  for (int frame = 0; frame < 2; ++frame) {
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    for (size_t y = 0; y < image.height; ++y) {
      // Only the first channel picks the level: red 80 at x = 5 gives index 4, which reads back as
      // grey 68.
      for (size_t x = 0; x < image.width; ++x)
        row[x] = frame ? 15 : image.At(x, y)[0] / 17;
      EGifPutLine(gif, row.data(), w);
    }
  }
  // Closing writes the trailer into the string, so it comes before the return. The screen
  // descriptor took its own copy of the map, which leaves this one to be freed here.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

// Goes through a temporary file because TIFFOpen writes to a path, then reads the bytes back and
// removes it.
inline std::string TiffOf(const Image& image) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "portrait_format_test.tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Four rows a strip splits the 12-row picture into three strips, so a reader has to cross strip
  // boundaries.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
  for (uint32_t y = 0; y < image.height; ++y)
    TIFFWriteScanline(tif, const_cast<uint8_t*>(image.At(0, y)), y, 0);
  // Closing flushes the last strip and the directory, so the file is complete only after this.
  TIFFClose(tif);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

// stb may hand over the file in several pieces, so each is appended.
inline void CollectBmp(void* to, void* data, int size) {
  static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                        static_cast<size_t>(size));
}

inline std::string BmpOf(const Image& image) {
  std::string bytes;
  stbi_write_bmp_to_func(CollectBmp, &bytes, static_cast<int>(image.width),
                         static_cast<int>(image.height), 3,
                         image.pixels.data());
  return bytes;
}

// A text header, then the raw samples: the 16 x 12 picture gives 13 + 576 = 589 bytes.
inline std::string PpmOf(const Image& image) {
  std::string bytes = "P6\n" + std::to_string(image.width) + " " +
                      std::to_string(image.height) + "\n255\n";
  bytes.append(reinterpret_cast<const char*>(image.pixels.data()),
               image.pixels.size());
  return bytes;
}

}  // namespace portrait::testdata

#endif  // PORTRAIT_TESTDATA_FORMATS_H_
