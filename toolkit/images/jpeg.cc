#include "images/jpeg.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace portrait {

namespace {

using namespace std::string_view_literals;

// A TurboJPEG handle, destroyed when it goes.
using Handle = std::unique_ptr<void, decltype(&tjDestroy)>;

// "NAME: not a whole JPEG image: REASON".
std::string Broken(const std::string& name, const char* reason) {
  return name + ": not a whole JPEG image: " + reason;
}

// `bytes` as TurboJPEG takes them.
const unsigned char* Data(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// What a JPEG file's header says.
struct Header {
  int width = 0;
  int height = 0;
  int subsampling = -1;
  int colorspace = -1;
};

// Reads the header of the JPEG in `bytes`; a file with no size and a size
// past the limits are refused here, before anything is allocated for the
// pixels.
bool ReadHeader(tjhandle tj, std::string_view bytes, const std::string& name,
                Header* h, std::string* err) {
  if (tjDecompressHeader3(tj, Data(bytes), bytes.size(), &h->width, &h->height,
                          &h->subsampling, &h->colorspace) != 0) {
    *err = Broken(name, tjGetErrorStr2(tj));
    return false;
  }
  // A file that ends before its frame header reads as tables alone, which
  // TurboJPEG passes without giving a size.
  if (h->width <= 0 || h->height <= 0) {
    *err = Broken(name, "it ends before its frame header");
    return false;
  }
  return ImageSizeFits(name, static_cast<size_t>(h->width),
                       static_cast<size_t>(h->height), err);
}

// The number of `size` bytes (at most 4) at `at` of a TIFF file, in the
// byte order its header gives, in `value`; false when they run past its end.
bool ReadTiff(std::string_view tiff, size_t at, size_t size, uint32_t* value) {
  if (at > tiff.size() || size > tiff.size() - at)
    return false;
  const bool little = tiff[0] == 'I';
  *value = 0;
  for (size_t k = 0; k < size; ++k) {
    const size_t from = at + (little ? size - 1 - k : k);
    *value = *value << 8 | static_cast<uint8_t>(tiff[from]);
  }
  return true;
}

// The orientation the first IFD of the TIFF file `tiff` gives: its tag
// 0x0112, one SHORT of 1 to 8; 1 when there is none.
int TiffOrientation(std::string_view tiff) {
  if (!tiff.starts_with("II*\0"sv) && !tiff.starts_with("MM\0*"sv))
    return 1;
  uint32_t ifd = 0, count = 0;
  if (!ReadTiff(tiff, 4, 4, &ifd) || !ReadTiff(tiff, ifd, 2, &count))
    return 1;
  for (uint32_t k = 0; k < count; ++k) {
    const size_t entry = size_t{ifd} + 2 + size_t{12} * k;
    uint32_t tag = 0, type = 0, values = 0, value = 0;
    if (!ReadTiff(tiff, entry, 2, &tag) ||
        !ReadTiff(tiff, entry + 2, 2, &type) ||
        !ReadTiff(tiff, entry + 4, 4, &values) ||
        !ReadTiff(tiff, entry + 8, 2, &value))
      return 1;
    constexpr uint32_t kOrientation = 0x0112, kShort = 3;
    if (tag == kOrientation)
      return type == kShort && values == 1 && value >= 1 && value <= 8
                 ? static_cast<int>(value)
                 : 1;
  }
  return 1;
}

// The TIFF file of the first APP1 segment of EXIF ("Exif\0\0" and a TIFF
// file) of the JPEG file `jpeg`, found by walking its markers from SOI to
// the first scan; empty when there is none.
std::string_view ExifOf(std::string_view jpeg) {
  size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (static_cast<uint8_t>(jpeg[at]) != 0xFF)
      return {};
    const uint8_t marker = static_cast<uint8_t>(jpeg[at + 1]);
    if (marker == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9)  // SOS, EOI
      return {};
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    const size_t length = size_t{static_cast<uint8_t>(jpeg[at + 2])} << 8 |
                          static_cast<uint8_t>(jpeg[at + 3]);
    if (length < 2 || length > jpeg.size() - at - 2)
      return {};
    const std::string_view body = jpeg.substr(at + 4, length - 2);
    if (marker == 0xE1 && body.starts_with("Exif\0\0"sv))
      return body.substr(6);
    at += 2 + length;
  }
  return {};
}

// A pixel's place.
struct Point {
  size_t x, y;
};

// Where upright pixel (x, y) is in an image stored `w` x `h` as EXIF
// orientation `orientation` says, from the meaning of each: 2 mirrored, 3
// turned half round, 4 flipped, 5 transposed, 6 to be turned clockwise, 7
// transversed, 8 to be turned anticlockwise.
Point StoredAt(int orientation, size_t x, size_t y, size_t w, size_t h) {
  switch (orientation) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, h - 1 - x};
    case 7:
      return {w - 1 - y, h - 1 - x};
    case 8:
      return {w - 1 - y, x};
    default:
      return {x, y};
  }
}

// CMYK pixels as a CMYK JPEG stores them (inverted, as Adobe's writers and
// TurboJPEG write them: 255 is no ink) turned, in place, into RGB: each
// colour is its channel's share under the black, rounded down, as browsers
// turn them (so that the page, which Chromium decodes for, reads the same).
void CmykToRgb(Image* image) {
  const size_t pixels = image->width * image->height;
  uint8_t* p = image->pixels.data();
  for (size_t i = 0; i < pixels; ++i) {
    const uint32_t k = p[4 * i + 3];
    for (size_t c = 0; c < 3; ++c)
      p[3 * i + c] = static_cast<uint8_t>(uint32_t{p[4 * i + c]} * k / 255);
  }
  image->pixels.resize(pixels * 3);
  image->channels = 3;
}

}  // namespace

int JpegOrientation(std::string_view bytes) {
  if (!bytes.starts_with("\xFF\xD8"sv))
    return 1;
  return TiffOrientation(ExifOf(bytes));
}

void TurnUpright(int orientation, Image* image) {
  if (orientation < 2 || orientation > 8)
    return;
  const size_t w = image->width, h = image->height, c = image->channels;
  const bool swapped = orientation >= 5;
  const size_t up_w = swapped ? h : w, up_h = swapped ? w : h;
  std::vector<uint8_t> up(image->pixels.size());
  uint8_t* out = up.data();
  for (size_t y = 0; y < up_h; ++y) {
    for (size_t x = 0; x < up_w; ++x, out += c) {
      const Point from = StoredAt(orientation, x, y, w, h);
      std::copy_n(image->At(from.x, from.y), c, out);
    }
  }
  image->pixels = std::move(up);
  image->width = up_w;
  image->height = up_h;
}

bool DecodeJpeg(std::string_view bytes, const std::string& name, Image* image,
                std::string* err) {
  const Handle tj(tjInitDecompress(), tjDestroy);
  if (!tj) {
    *err = Broken(name, tjGetErrorStr2(nullptr));
    return false;
  }
  Header h;
  if (!ReadHeader(tj.get(), bytes, name, &h, err))
    return false;
  const bool grey = h.colorspace == TJCS_GRAY;
  // TurboJPEG gives CMYK as it is stored; it is made RGB here.
  const bool cmyk = h.colorspace == TJCS_CMYK || h.colorspace == TJCS_YCCK;
  Image read;
  read.width = static_cast<size_t>(h.width);
  read.height = static_cast<size_t>(h.height);
  read.channels = grey ? 1 : cmyk ? 4 : 3;
  read.pixels.resize(read.width * read.height * read.channels);
  // Any warning fails the decode, and stops it at once: a truncated or
  // corrupt file is refused, never returned filled out with grey. A
  // progressive file of more scans than any encoder writes is refused too.
  if (tjDecompress2(tj.get(), Data(bytes), bytes.size(), read.pixels.data(),
                    h.width, 0, h.height,
                    grey   ? TJPF_GRAY
                    : cmyk ? TJPF_CMYK
                           : TJPF_RGB,
                    TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    *err = Broken(name, tjGetErrorStr2(tj.get()));
    return false;
  }
  if (cmyk)
    CmykToRgb(&read);
  TurnUpright(JpegOrientation(bytes), &read);
  *image = std::move(read);
  return true;
}

}  // namespace portrait
