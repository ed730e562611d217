#include "images/image_file.h"

#include <fmt/core.h>

#include <utility>

#include "images/jpeg.h"
#include "images/png.h"
#include "model/file.h"

namespace portrait {

namespace {

using namespace std::string_view_literals;

// A format read elsewhere, known by its first bytes, so that the message
// can say what a file is rather than only what it is not.
struct OtherFormat {
  const char* what;                   // as the message names it
  bool (*matches)(std::string_view);  // whether the bytes begin as it does
};

constexpr OtherFormat kOtherFormats[] = {
    {"a GIF image", [](std::string_view b) { return b.starts_with("GIF8"); }},
    // A bitmap file header: "BM", the file's size, then four reserved zeros.
    {"a BMP image",
     [](std::string_view b) {
       return b.starts_with("BM") && b.size() >= 10 &&
              b.substr(6, 4) == "\0\0\0\0"sv;
     }},
    {"a WebP image",
     [](std::string_view b) {
       return b.starts_with("RIFF") && b.size() >= 12 &&
              b.substr(8, 4) == "WEBP";
     }},
    {"a TIFF image",
     [](std::string_view b) {
       return b.starts_with("II*\0"sv) || b.starts_with("MM\0*"sv);
     }},
};

// Why `bytes`, in no format read, are refused.
std::string NotAnImage(std::string_view bytes, const std::string& name) {
  if (bytes.empty())
    return name + ": empty file; not a PNG or JPEG image";
  for (const OtherFormat& other : kOtherFormats) {
    if (other.matches(bytes))
      return name + ": " + other.what + "; only PNG and JPEG are read";
  }
  return name + ": not a PNG or JPEG image";
}

}  // namespace

ImageFormat SniffImage(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"sv))
    return ImageFormat::kPng;
  if (bytes.starts_with("\xFF\xD8\xFF"sv))
    return ImageFormat::kJpeg;
  return ImageFormat::kNone;
}

bool DecodeImage(std::string_view bytes, const std::string& name, Image* image,
                 std::string* err) {
  Image read;
  bool ok = false;
  switch (SniffImage(bytes)) {
    case ImageFormat::kPng:
      ok = DecodePng(bytes, name, &read, err);
      break;
    case ImageFormat::kJpeg:
      ok = DecodeJpeg(bytes, name, &read, err);
      break;
    case ImageFormat::kNone:
      *err = NotAnImage(bytes, name);
      break;
  }
  if (!ok)
    return false;
  read.name = name;
  *image = std::move(read);
  return true;
}

bool LoadImage(const std::string& path, Image* image, std::string* err) {
  std::string bytes;
  return ReadRegularFile(path, &bytes, err, kMaxImageFileBytes) &&
         DecodeImage(bytes, path, image, err);
}

}  // namespace portrait
