#include "images/image_file.h"

#include <gtest/gtest.h>
#include <spng.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "images/drawing_file.h"
#include "images/jpeg.h"
#include "testdata/images.h"

namespace portrait {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testdata::PngLayout;

// The name the readers are given, for their messages.
const std::string kName = "pictures/me";

// The PNG file of `image`, as EncodePng writes it.
std::string Png(const Image& image) {
  std::string png, err;
  EXPECT_TRUE(EncodePng(image, &png, &err)) << err;
  return png;
}

// The JPEG file of `image` at `quality`.
std::string Jpeg(const Image& image, int quality, bool progressive = false) {
  std::string jpeg;
  EXPECT_TRUE(testdata::EncodeJpeg(image, quality, &jpeg, progressive));
  return jpeg;
}

// `cols` x `rows` flat blocks of 8 x 8 pixels, each its own colour (its own
// level of grey when `channels` is 1), so that JPEG's loss stays small.
Image Blocks(size_t cols, size_t rows, size_t channels) {
  constexpr uint8_t kColours[][3] = {{200, 30, 30},  {30, 200, 30},
                                     {30, 30, 200},  {220, 220, 40},
                                     {200, 40, 200}, {40, 200, 200}};
  Image image = testdata::Blank(cols * 8, rows * 8, channels, "Blocks");
  for (size_t y = 0; y < image.height; ++y) {
    for (size_t x = 0; x < image.width; ++x) {
      const size_t block = (y / 8) * cols + x / 8;
      uint8_t* p = image.pixels.data() + (y * image.width + x) * channels;
      for (size_t k = 0; k < channels; ++k)
        p[k] = channels == 1 ? static_cast<uint8_t>(20 + 37 * block % 230)
                             : kColours[block % 6][k];
    }
  }
  return image;
}

// The largest difference between a channel of `a` and of `b`, which have
// the same size and channels.
int LargestDifference(const Image& a, const Image& b) {
  int most = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
  return most;
}

// The CRC-32 of `bytes`, as PNG's chunks carry it.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int k = 0; k < 8; ++k)
      crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// The big-endian number in the 4 bytes at `at` of `bytes`.
uint32_t Get32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t k = 0; k < 4; ++k)
    value = value << 8 | static_cast<uint8_t>(bytes[at + k]);
  return value;
}

// Writes `value` big-endian in the 4 bytes at `at` of `bytes`.
void Put32(std::string* bytes, size_t at, uint32_t value) {
  for (size_t k = 0; k < 4; ++k)
    (*bytes)[at + k] = static_cast<char>(value >> (24 - 8 * k));
}

// The PNG file `png` whose IHDR claims `w` x `h` pixels, its CRC made good.
std::string WithPngSize(std::string png, uint32_t w, uint32_t h) {
  Put32(&png, 16, w);
  Put32(&png, 20, h);
  Put32(&png, 29, Crc32(std::string_view(png).substr(12, 17)));
  return png;
}

// The JPEG file `jpeg` whose baseline frame header claims `w` x `h` pixels.
std::string WithJpegSize(std::string jpeg, uint16_t w, uint16_t h) {
  const size_t sof = jpeg.find("\xFF\xC0");
  EXPECT_NE(sof, std::string::npos);
  jpeg[sof + 5] = static_cast<char>(h >> 8);
  jpeg[sof + 6] = static_cast<char>(h & 0xFF);
  jpeg[sof + 7] = static_cast<char>(w >> 8);
  jpeg[sof + 8] = static_cast<char>(w & 0xFF);
  return jpeg;
}

// `bytes` with each of `count` bytes from `at` changed by noise.
std::string Garbled(std::string bytes, size_t at, size_t count) {
  testdata::Noise noise(7);
  for (size_t k = 0; k < count; ++k)
    bytes[at + k] = static_cast<char>(bytes[at + k] ^ (noise.Byte() | 1));
  return bytes;
}

// A CMYK JPEG file, as TurboJPEG writes one (YCCK): its left half no ink
// but cyan at full (stored inverted: 0), its right half black (all 0).
std::string CmykJpeg() {
  std::vector<uint8_t> cmyk(16 * 16 * 4, 255);
  for (size_t i = 0; i < 16 * 16; ++i) {
    cmyk[4 * i] = 0;
    if (i % 16 >= 8)
      cmyk[4 * i + 3] = 0;
  }
  const tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(tj, cmyk.data(), 16, 0, 16, TJPF_CMYK, &buffer, &size,
                        TJSAMP_444, 90, 0),
            0);
  std::string jpeg(reinterpret_cast<const char*>(buffer), size);
  tjFree(buffer);
  tjDestroy(tj);
  return jpeg;
}

// A CMYK JPEG is read as RGB: cyan as green and blue, black as black.
TEST(ImageRead, ReadsACmykJpegAsColour) {
  Image image;
  std::string err;
  ASSERT_TRUE(DecodeImage(CmykJpeg(), kName, &image, &err)) << err;
  EXPECT_EQ(image.channels, 3u);
  const uint8_t* cyan = image.At(2, 8);
  const uint8_t* black = image.At(13, 8);
  EXPECT_LT(cyan[0], 20);
  EXPECT_GT(cyan[1], 235);
  EXPECT_GT(cyan[2], 235);
  EXPECT_LT(black[0] + black[1] + black[2], 40);
}

// Each colour of a CMYK JPEG is its channel's share under the black, rounded
// down as browsers round it, so that the page reads the command's pixels.
TEST(ImageRead, ReadsCmykAsBrowsersDo) {
  // Channels and black of every level, so that many shares fall just under
  // a whole level.
  std::vector<uint8_t> stored(64 * 48 * 4);
  for (size_t i = 0; i < 64 * 48; ++i) {
    const size_t x = i % 64, y = i / 64;
    stored[4 * i] = static_cast<uint8_t>(x * 4);
    stored[4 * i + 1] = static_cast<uint8_t>(y * 5);
    stored[4 * i + 2] = static_cast<uint8_t>((x + y) * 3);
    stored[4 * i + 3] = static_cast<uint8_t>(255 - ((x * y) & 255));
  }
  const tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  ASSERT_EQ(tjCompress2(tj, stored.data(), 64, 0, 48, TJPF_CMYK, &buffer, &size,
                        TJSAMP_444, 95, 0),
            0);
  const std::string jpeg(reinterpret_cast<const char*>(buffer), size);
  tjFree(buffer);
  tjDestroy(tj);
  // What the file holds, as TurboJPEG decodes it.
  const tjhandle decoder = tjInitDecompress();
  std::vector<uint8_t> cmyk(64 * 48 * 4);
  ASSERT_EQ(
      tjDecompress2(decoder, reinterpret_cast<const uint8_t*>(jpeg.data()),
                    jpeg.size(), cmyk.data(), 64, 0, 48, TJPF_CMYK, 0),
      0);
  tjDestroy(decoder);
  Image image;
  std::string err;
  ASSERT_TRUE(DecodeImage(jpeg, kName, &image, &err)) << err;
  ASSERT_EQ(image.channels, 3u);
  size_t differ = 0, rounded_up = 0;
  for (size_t i = 0; i < 64 * 48; ++i)
    for (size_t c = 0; c < 3; ++c) {
      const uint32_t share = uint32_t{cmyk[4 * i + c]} * cmyk[4 * i + 3];
      differ += image.pixels[3 * i + c] != share / 255;
      rounded_up += share % 255 >= 128;
    }
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(rounded_up, 1000u);  // the rule is tried where rounding differs
}

TEST(ImageRead, RefusesWhatIsNoWholeImageWithinTheLimits) {
  const std::string png = Png(testdata::DarkShapeOnNoisyLight(40, 30));
  const std::string jpeg = Jpeg(testdata::DarkShapeOnNoisyLight(64, 48), 90);
  // The first IDAT chunk's CRC, and the middle of the JPEG file's scan.
  const size_t idat = png.find("IDAT");
  const size_t idat_crc = idat + 4 + Get32(png, idat - 4);
  const size_t scan = (jpeg.find("\xFF\xDA") + jpeg.size()) / 2;
  const std::string too_large =
      " pixels; the most read is 16384 a side and 64000000 in all";
  const std::string png_broken = "not a whole PNG image: "s;
  const std::string jpeg_broken = "not a whole JPEG image: "s;
  const struct {
    const char* what;
    std::string bytes;
    std::string message;  // how the message begins after "NAME: "
  } cases[] = {
      {"text", "hello, world\n",
       "not a PNG, JPEG, GIF, WebP, BMP, TIFF or PNM image"},
      {"empty", "",
       "empty file; not a PNG, JPEG, GIF, WebP, BMP, TIFF or PNM image"},
      {"PNG signature alone", png.substr(0, 8),
       png_broken + spng_strerror(SPNG_IO_EOF)},
      {"PNG cut in its pixels", png.substr(0, png.size() / 2),
       png_broken + spng_strerror(SPNG_IO_EOF)},
      {"PNG cut before IEND", png.substr(0, png.size() - 12),
       png_broken + spng_strerror(SPNG_IO_EOF)},
      {"PNG of a bad CRC", Garbled(png, idat_crc, 1),
       png_broken + spng_strerror(SPNG_ECHUNK_CRC)},
      {"PNG of a palette index past its PLTE",
       testdata::WritePng({.color_type = 3, .palette = {1, 2, 3, 4, 5, 6}}, 3,
                          2, {0, 1, 0, 1, 0, 2}),
       png_broken + "the pixel at 2, 1 has palette index 2; the PLTE holds 2 "
                    "entries"},
      {"PNG of 20000 x 20000", WithPngSize(png, 20000, 20000),
       "20000 x 20000" + too_large},
      {"PNG of 10000 x 8000", WithPngSize(png, 10000, 8000),
       "10000 x 8000" + too_large},
      // At the limits: the largest side passes the header and fails in the
      // pixels, which are not there; one more pixel is refused.
      {"PNG of 16384 x 1", WithPngSize(png, 16384, 1),
       png_broken + spng_strerror(SPNG_EIDAT_TOO_SHORT)},
      {"PNG of 1 x 16384", WithPngSize(png, 1, 16384),
       png_broken + spng_strerror(SPNG_EFILTER)},
      {"PNG of 16385 x 1", WithPngSize(png, 16385, 1), "16385 x 1" + too_large},
      {"PNG of 1 x 16385", WithPngSize(png, 1, 16385), "1 x 16385" + too_large},
      {"PNG of 8000 x 8001", WithPngSize(png, 8000, 8001),
       "8000 x 8001" + too_large},
      {"JPEG of 16384 x 1", WithJpegSize(jpeg, 16384, 1),
       jpeg_broken + "Corrupt JPEG data: premature end of data segment"},
      {"JPEG of 16385 x 1", WithJpegSize(jpeg, 16385, 1),
       "16385 x 1" + too_large},
      {"JPEG cut in its scan", jpeg.substr(0, scan),
       jpeg_broken + "Premature end of JPEG file"},
      {"JPEG cut before its frame", jpeg.substr(0, jpeg.find("\xFF\xC0")),
       jpeg_broken + "it ends before its frame header"},
      {"JPEG of a garbled scan", Garbled(jpeg, scan, 40),
       jpeg_broken + "Corrupt JPEG data: "},
      {"JPEG of 20000 x 100", WithJpegSize(jpeg, 20000, 100),
       "20000 x 100" + too_large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image image = testdata::LightShapeOnDark(3, 2);
    const Image before = image;
    std::string err;
    EXPECT_FALSE(DecodeImage(c.bytes, kName, &image, &err));
    const std::string want = kName + ": " + c.message;
    EXPECT_EQ(err.substr(0, want.size()), want);
    EXPECT_EQ(image.name, before.name);
    EXPECT_EQ(image.width, before.width);
    EXPECT_EQ(image.pixels, before.pixels);
  }
}

TEST(ImageRead, KnowsTheFormatBySignatureAlone) {
  const std::string png = "\x89PNG\r\n\x1a\n"s;
  EXPECT_EQ(SniffImage(png), ImageFormat::kPng);
  EXPECT_EQ(SniffImage(png.substr(0, 7)), ImageFormat::kNone);
  EXPECT_EQ(SniffImage("\xFF\xD8\xFF"), ImageFormat::kJpeg);
  EXPECT_EQ(SniffImage("\xFF\xD8"), ImageFormat::kNone);
  EXPECT_EQ(SniffImage(""), ImageFormat::kNone);
}

TEST(ImagePng, RoundTripsEveryChannelCount) {
  for (size_t channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    const Image image =
        testdata::WithChannels(testdata::SilhouetteWithAlpha(37, 23), channels);
    Image back;
    std::string err;
    ASSERT_TRUE(DecodeImage(Png(image), "back.png", &back, &err)) << err;
    EXPECT_EQ(back.name, "back.png");
    EXPECT_EQ(back.width, 37u);
    EXPECT_EQ(back.height, 23u);
    EXPECT_EQ(back.channels, channels);
    EXPECT_EQ(back.pixels, image.pixels);
  }
}

// A 16-bit sample whose high byte is `v`, its low byte unlike it.
constexpr uint16_t Wide(uint16_t v) {
  return static_cast<uint16_t>(v << 8 | 0x5A);
}

// A PNG file stored in a layout of its own, and the image it reads as.
struct StoredPng {
  const char* what;
  PngLayout layout;
  size_t width;
  std::vector<uint16_t> samples;  // as WritePng takes them
  size_t channels;                // of the image read
  std::vector<uint8_t> pixels;
};

const StoredPng kStoredPngs[] = {
    {"grey keyed by tRNS",
     {.color_type = 0, .trns = {7}},
     2,
     {7, 50, 7, 200},
     2,
     {7, 0, 50, 255, 7, 0, 200, 255}},
    {"16-bit grey",
     {.color_type = 0, .bit_depth = 16},
     2,
     {Wide(0), Wide(0x80), Wide(0xFF), Wide(0x12)},
     1,
     {0, 0x80, 0xFF, 0x12}},
    {"16-bit grey keyed at 16 bits",
     {.color_type = 0, .bit_depth = 16, .trns = {0x1234}},
     2,
     {0x1234, 0x1235},
     2,
     {0x12, 0, 0x12, 255}},
    {"grey and alpha",
     {.color_type = 4},
     2,
     {10, 255, 20, 0, 30, 128, 40, 1},
     2,
     {10, 255, 20, 0, 30, 128, 40, 1}},
    {"16-bit grey and alpha",
     {.color_type = 4, .bit_depth = 16},
     1,
     {Wide(10), Wide(255), Wide(20), Wide(0)},
     2,
     {10, 255, 20, 0}},
    {"RGB keyed by tRNS",
     {.color_type = 2, .trns = {1, 2, 3}},
     2,
     {1, 2, 3, 1, 2, 4},
     4,
     {1, 2, 3, 0, 1, 2, 4, 255}},
    {"16-bit RGBA",
     {.color_type = 6, .bit_depth = 16},
     1,
     {Wide(1), Wide(2), Wide(3), Wide(4)},
     4,
     {1, 2, 3, 4}},
    {"palette",
     {.color_type = 3, .palette = {255, 0, 0, 0, 255, 0, 9, 9, 9}},
     2,
     {0, 1, 2, 1},
     3,
     {255, 0, 0, 0, 255, 0, 9, 9, 9, 0, 255, 0}},
    {"palette with tRNS",
     {.color_type = 3, .palette = {255, 0, 0, 9, 9, 9}, .trns = {0, 128}},
     3,
     {0, 1, 1},
     4,
     {255, 0, 0, 0, 9, 9, 9, 128, 9, 9, 9, 128}},
    // A tRNS shorter than the PLTE: the entries past it are opaque.
    {"palette past a short tRNS",
     {.color_type = 3, .palette = {255, 0, 0, 0, 255, 0, 9, 9, 9}, .trns = {0}},
     3,
     {0, 1, 2},
     4,
     {255, 0, 0, 0, 0, 255, 0, 255, 9, 9, 9, 255}},
    {"palette of 2 bits",
     {.color_type = 3,
      .bit_depth = 2,
      .palette = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
     5,
     {3, 2, 1, 0, 3, 0, 1, 2, 3, 0},
     3,
     {3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0, 3, 3, 3,
      0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0}},
    {"palette of 1 bit",
     {.color_type = 3, .bit_depth = 1, .palette = {10, 10, 10, 20, 20, 20}},
     9,
     {1, 0, 0, 0, 0, 0, 0, 1, 1},
     3,
     {20, 20, 20, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
      10, 10, 10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 20}},
    {"interlaced palette",
     {.color_type = 3, .interlaced = true, .palette = {9, 8, 7, 6, 5, 4}},
     3,
     {0, 1, 1, 0, 1, 1, 1, 0, 0},
     3,
     {9, 8, 7, 6, 5, 4, 6, 5, 4, 9, 8, 7, 6, 5,
      4, 6, 5, 4, 6, 5, 4, 9, 8, 7, 9, 8, 7}},
    {"interlaced RGBA",
     {.color_type = 6, .interlaced = true},
     29,
     testdata::Samples(testdata::SilhouetteWithAlpha(29, 17)),
     4,
     testdata::SilhouetteWithAlpha(29, 17).pixels},
};

TEST(ImagePng, ReadsEveryLayoutAsEightBitsOfItsOwnChannels) {
  for (const StoredPng& c : kStoredPngs) {
    SCOPED_TRACE(c.what);
    const size_t height = c.pixels.size() / c.channels / c.width;
    const std::string png =
        testdata::WritePng(c.layout, c.width, height, c.samples);
    ASSERT_FALSE(png.empty());
    Image image;
    std::string err;
    ASSERT_TRUE(DecodeImage(png, kName, &image, &err)) << err;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.channels, c.channels);
    EXPECT_EQ(image.pixels, c.pixels);
  }
}

TEST(ImagePng, RefusesToWriteWhatIsNoImage) {
  Image no_channels = testdata::Blank(2, 2, 0, "a");
  Image five = testdata::Blank(2, 2, 5, "b");
  Image no_width = testdata::Blank(0, 2, 3, "c");
  Image short_pixels = testdata::Blank(3, 2, 3, "");
  short_pixels.pixels.pop_back();
  const struct {
    const Image& image;
    const char* message;
  } cases[] = {
      {no_channels, "a: 0 channels; a PNG holds 1 to 4"},
      {five, "b: 5 channels; a PNG holds 1 to 4"},
      {no_width, "c: 0 x 2 pixels; a PNG holds 1 to 2147483647 a side"},
      {short_pixels,
       "the image: 17 bytes of pixels for 3 x 2 pixels of 3 channels"},
  };
  for (const auto& c : cases) {
    std::string png = "old", err;
    EXPECT_FALSE(EncodePng(c.image, &png, &err));
    EXPECT_EQ(err, c.message);
    EXPECT_EQ(png, "old");
  }
}

TEST(ImageJpeg, ReadsGreyAsGreyAndColourAsRgbCloseToTheOriginal) {
  for (const bool progressive : {false, true}) {
    for (const size_t channels : {1, 3}) {
      SCOPED_TRACE(testing::Message() << channels << " channels"
                                      << (progressive ? ", progressive" : ""));
      const Image image = Blocks(5, 3, channels);
      Image back;
      std::string err;
      ASSERT_TRUE(DecodeImage(Jpeg(image, 95, progressive), kName, &back, &err))
          << err;
      EXPECT_EQ(back.name, kName);
      EXPECT_EQ(back.width, 40u);
      EXPECT_EQ(back.height, 24u);
      ASSERT_EQ(back.channels, channels);
      EXPECT_LE(LargestDifference(back, image), 4);
    }
  }
}

// The corners of an image.
enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// The pixel at `corner` of `image`.
const uint8_t* At(const Image& image, Corner corner) {
  const size_t right = image.width - 1, bottom = image.height - 1;
  switch (corner) {
    case kTopLeft:
      return image.At(0, 0);
    case kTopRight:
      return image.At(right, 0);
    case kBottomLeft:
      return image.At(0, bottom);
    case kBottomRight:
      return image.At(right, bottom);
  }
  return nullptr;
}

TEST(ImageJpeg, TurnsUprightAsItsExifOrientationSays) {
  // 24 x 16: six flat blocks, a colour each, so each corner is its own.
  const Image stored = Blocks(3, 2, 3);
  const std::string jpeg = Jpeg(stored, 100);
  // Where the upright image has the stored image's top left, top right and
  // bottom left corners, as EXIF defines each orientation: where its stored
  // 0th row and 0th column are seen.
  const struct {
    int orientation;
    bool little_endian;
    size_t width, height;
    Corner top_left, top_right, bottom_left;
  } cases[] = {
      {1, false, 24, 16, kTopLeft, kTopRight, kBottomLeft},
      {2, false, 24, 16, kTopRight, kTopLeft, kBottomRight},
      {3, false, 24, 16, kBottomRight, kBottomLeft, kTopRight},
      {4, false, 24, 16, kBottomLeft, kBottomRight, kTopLeft},
      {5, false, 16, 24, kTopLeft, kBottomLeft, kTopRight},
      {6, false, 16, 24, kTopRight, kBottomRight, kTopLeft},
      {7, false, 16, 24, kBottomRight, kTopRight, kBottomLeft},
      {8, false, 16, 24, kBottomLeft, kTopLeft, kBottomRight},
      {6, true, 16, 24, kTopRight, kBottomRight, kTopLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation
                                    << (c.little_endian ? " II" : " MM"));
    const std::string tagged =
        testdata::WithExifOrientation(jpeg, c.orientation, c.little_endian);
    Image up;
    std::string err;
    ASSERT_TRUE(DecodeImage(tagged, kName, &up, &err)) << err;
    EXPECT_EQ(up.width, c.width);
    EXPECT_EQ(up.height, c.height);
    const std::pair<Corner, Corner> moves[] = {{kTopLeft, c.top_left},
                                               {kTopRight, c.top_right},
                                               {kBottomLeft, c.bottom_left}};
    for (const auto& [from, to] : moves) {
      for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(At(up, to)[k], At(stored, from)[k], 4) << from << k;
    }
  }
}

// The TIFF file of an EXIF segment, big-endian, whose first IFD holds
// `count` entries of which the first, the only one written, is `tag` of
// `type` and `values` values, the first `value`.
std::string Tiff(uint16_t count, uint16_t tag, uint16_t type, uint32_t values,
                 uint16_t value) {
  std::string tiff = "MM\0*\0\0\0\x08"s;
  for (uint32_t v : {uint32_t{count}, uint32_t{tag}, uint32_t{type}})
    tiff += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
  tiff += std::string(4, '\0');
  Put32(&tiff, tiff.size() - 4, values);
  tiff += {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
  return tiff + std::string(6, '\0');
}

// The segment of `marker` holding `body`, its length as given.
std::string Segment(char marker, const std::string& body) {
  const size_t length = body.size() + 2;
  return "\xFF"s + marker + static_cast<char>(length >> 8) +
         static_cast<char>(length & 0xFF) + body;
}

TEST(ImageJpeg, ReadsTheOrientationOnlyWhereTheExifHoldsIt) {
  const std::string soi = "\xFF\xD8"s, eoi = "\xFF\xD9"s;
  const std::string six = "Exif\0\0"s + Tiff(1, 0x0112, 3, 1, 6);
  const std::string exif = Segment('\xE1', six);
  std::string far_ifd = six;
  Put32(&far_ifd, 6 + 4, 0xFFFFFFF0);
  const struct {
    const char* what;
    std::string jpeg;
    int orientation;
  } cases[] = {
      {"no EXIF", soi + Segment('\xE0', "JFIF\0"s) + eoi, 1},
      {"EXIF", soi + exif + eoi, 6},
      {"EXIF after XMP and a fill byte",
       soi + Segment('\xE1', "http://ns.adobe.com/xap/1.0/\0"s) + "\xFF" +
           exif + eoi,
       6},
      {"EXIF after the scan", soi + Segment('\xDA', "\0"s) + exif + eoi, 1},
      {"orientation 9",
       soi + Segment('\xE1', "Exif\0\0"s + Tiff(1, 0x0112, 3, 1, 9)) + eoi, 1},
      {"orientation as a LONG",
       soi + Segment('\xE1', "Exif\0\0"s + Tiff(1, 0x0112, 4, 1, 6)) + eoi, 1},
      {"two entries, one there",
       soi + Segment('\xE1', "Exif\0\0"s + Tiff(2, 0x0100, 3, 1, 6)) + eoi, 1},
      {"IFD past the end", soi + Segment('\xE1', far_ifd) + eoi, 1},
      {"TIFF cut short", soi + Segment('\xE1', six.substr(0, 20)) + eoi, 1},
      {"segment past the end", soi + exif.substr(0, exif.size() - 1), 1},
      {"segment of length 1", soi + "\xFF\xE1\0\x01"s + six + eoi, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JpegOrientation(c.jpeg), c.orientation);
  }
}

// Makes a file of `size` bytes that takes no room on the disk.
void Sparse(const fs::path& path, off_t size) {
  std::ofstream{path};
  EXPECT_EQ(truncate(path.c_str(), size), 0) << std::strerror(errno);
}

TEST(ImageLoad, ReadsFilesUpToTheImageLimitAndNamesThem) {
  std::string dir =
      (fs::temp_directory_path() / "portrait_image_test.XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr) << std::strerror(errno);
  const fs::path png = fs::path(dir) / "grey.png";
  std::ofstream(png, std::ios::binary) << Png(testdata::LightShapeOnDark(9, 7));
  // Past the 16 MiB of other inputs, within the images'.
  const fs::path zeros = fs::path(dir) / "zeros";
  Sparse(zeros, off_t{17} << 20);
  const fs::path huge = fs::path(dir) / "huge";
  Sparse(huge, static_cast<off_t>(kMaxImageFileBytes) + 1);
  const struct {
    fs::path path;
    const char* error;  // after the path; none when the image is read
  } cases[] = {
      {png, nullptr},
      {fs::path(dir) / "missing.png", ": No such file or directory"},
      {zeros, ": not a PNG, JPEG, GIF, WebP, BMP, TIFF or PNM image"},
      {huge,
       ": larger than 256 MiB; portrait_forge reads inputs up to that size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Image image;
    std::string err;
    EXPECT_EQ(LoadImage(c.path, &image, &err), c.error == nullptr) << err;
    if (c.error != nullptr) {
      EXPECT_EQ(err, c.path.string() + c.error);
    } else {
      EXPECT_EQ(image.name, c.path.string());
      EXPECT_EQ(image.pixels, testdata::LightShapeOnDark(9, 7).pixels);
    }
  }
  fs::remove_all(dir);
}

// Images, drawings and masks are read from regular files alone: a FIFO
// with no writer would keep the reader waiting for ever. A text mask's
// reader says what an image or binary file is instead of reading it as text.
TEST(ImageLoad, DrawingsAndMasksComeFromRegularFilesAndAreToldApart) {
  std::string dir =
      (fs::temp_directory_path() / "portrait_image_test.XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr) << std::strerror(errno);
  const std::string png = dir + "/grey.png", fifo = dir + "/fifo",
                    text = dir + "/mask.txt", binary = dir + "/bin.txt";
  std::ofstream(png, std::ios::binary) << Png(testdata::LightShapeOnDark(9, 7));
  std::ofstream(text) << " ##\n###\n";
  std::ofstream(binary) << "##\x01\n";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // The three readers, each as a call that says whether it read.
  using Reader = bool (*)(const std::string&, Failure*);
  const Reader image = [](const std::string& p, Failure* failure) {
    Image read;
    std::string err;
    const bool loaded = LoadImage(p, &read, &err);
    *failure = InputFailure(err);
    return loaded;
  };
  const Reader drawing = [](const std::string& p, Failure* failure) {
    Drawing read;
    std::string note;
    return LoadDrawing(p, ShapeOptions(), &read, &note, failure);
  };
  const Reader mask = [](const std::string& p, Failure* failure) {
    Mask read;
    return LoadTextMask(p, &read, failure);
  };
  const struct {
    const char* reader_name;
    Reader reader;
    std::string path;
    std::string error;  // after the path; "" when it is read
  } cases[] = {
      {"image", image, fifo, ": not a regular file"},
      {"drawing", drawing, fifo, ": not a regular file"},
      {"mask", mask, fifo, ": not a regular file"},
      {"image", image, "/dev/null", ": not a regular file"},
      {"drawing", drawing, "/dev/zero", ": not a regular file"},
      {"mask", mask, png,
       ": a PNG image, not a text mask; portrait_forge mask writes the text "
       "mask of an image"},
      {"mask", mask, binary, ": a binary file, not a text mask"},
      {"mask", mask, text, ""},
      {"drawing", drawing, text, ""},
      {"drawing", drawing, png, ""},
  };
  for (const auto& c : cases) {
    Failure failure;
    EXPECT_EQ(c.reader(c.path, &failure), c.error.empty())
        << c.reader_name << " " << c.path << ": " << failure.message;
    if (!c.error.empty()) {
      EXPECT_EQ(failure.message, c.path + c.error) << c.reader_name;
      EXPECT_EQ(failure.kind, FailureKind::kInput) << c.reader_name;
    }
  }
  // An image read whose shape fills no cell, or a mask of no filled cell,
  // is told from a file not read: there is nothing to draw, a broken rule.
  const std::string clear = dir + "/clear.png", empty = dir + "/empty.txt";
  std::ofstream(clear, std::ios::binary)
      << Png(testdata::Blank(8, 8, 4, "clear"));
  std::ofstream(empty) << "\xEF\xBB\xBF \r\n\n";
  const struct {
    Reader reader;
    std::string path;
    FailureKind kind;
  } unread[] = {
      {drawing, clear, FailureKind::kRule},
      {drawing, empty, FailureKind::kRule},
      {mask, empty, FailureKind::kRule},
      {drawing, fifo, FailureKind::kInput},
  };
  for (const auto& c : unread) {
    Failure failure;
    EXPECT_FALSE(c.reader(c.path, &failure)) << c.path;
    EXPECT_EQ(failure.kind, c.kind) << c.path << ": " << failure.message;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace portrait
