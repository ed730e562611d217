#include "images/bitmap.h"

#include <fmt/core.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

namespace portrait {

namespace {

// The little-endian number of `size` bytes at `at` of `b`; 0 past its end.
uint64_t Little(std::string_view b, size_t at, size_t size) {
  if (at + size > b.size())
    return 0;
  uint64_t v = 0;
  for (size_t k = size; k-- > 0;)
    v = v << 8 | static_cast<uint8_t>(b[at + k]);
  return v;
}

// Whether the BMP file `b` holds all the bytes its header says: the file's
// size, and for uncompressed pixels every row of them. stb_image fills
// what is missing with nothing, so a file cut short is told here.
bool WholeBmp(std::string_view b) {
  const uint64_t size = Little(b, 2, 4), offset = Little(b, 10, 4);
  if (size > b.size() || offset > b.size())
    return false;
  const int64_t width = static_cast<int32_t>(Little(b, 18, 4));
  const int64_t height = static_cast<int32_t>(Little(b, 22, 4));
  const uint64_t bits = Little(b, 28, 2), compression = Little(b, 30, 4);
  if (compression != 0 || width <= 0 || bits == 0)
    return true;  // compressed pixels: the file's size is what is known
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  return offset + stride * rows <= b.size();
}

// Whether the PNM file `b` (P5 or P6) holds every sample its header says.
bool WholePnm(std::string_view b) {
  size_t at = 2;
  uint64_t numbers[3] = {0, 0, 0};
  for (uint64_t& n : numbers) {
    for (;;) {  // white space and comments
      while (at < b.size() && std::isspace(static_cast<unsigned char>(b[at])))
        ++at;
      if (at < b.size() && b[at] == '#') {
        while (at < b.size() && b[at] != '\n')
          ++at;
        continue;
      }
      break;
    }
    if (at >= b.size() || !std::isdigit(static_cast<unsigned char>(b[at])))
      return false;
    for (; at < b.size() && std::isdigit(static_cast<unsigned char>(b[at]));
         ++at)
      n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(b[at] - '0'),
                             uint64_t{1} << 40);
  }
  ++at;  // the one white space character before the samples
  const uint64_t samples = numbers[0] * numbers[1] * (b[1] == '6' ? 3 : 1) *
                           (numbers[2] > 255 ? 2 : 1);
  return at <= b.size() && samples <= b.size() - at;
}

}  // namespace

bool DecodeBitmap(std::string_view bytes, const std::string& name,
                  const char* format, Image* image, std::string* err) {
  const std::string broken =
      fmt::format("{}: not a whole {} image", name, format);
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    *err = broken;
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels) || w <= 0 ||
      h <= 0) {
    const char* why = stbi_failure_reason();
    *err = broken + (why ? std::string(": ") + why : "");
    return false;
  }
  if (!ImageSizeFits(name, static_cast<size_t>(w), static_cast<size_t>(h), err))
    return false;
  if (!(bytes.starts_with("BM") ? WholeBmp(bytes) : WholePnm(bytes))) {
    *err = broken + ": it ends before its pixels do";
    return false;
  }
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, size, &w, &h, &channels, 0), stbi_image_free);
  if (!pixels || channels < 1 || channels > 4) {
    const char* why = stbi_failure_reason();
    *err = broken + (why ? std::string(": ") + why : "");
    return false;
  }
  Image read;
  read.width = static_cast<size_t>(w);
  read.height = static_cast<size_t>(h);
  read.channels = static_cast<size_t>(channels);
  read.pixels.assign(pixels.get(),
                     pixels.get() + read.width * read.height * read.channels);
  *image = std::move(read);
  return true;
}

}  // namespace portrait
