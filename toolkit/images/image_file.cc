#include "images/image_file.h"

#include <fmt/core.h>

#include <utility>

#include "images/bitmap.h"
#include "images/gif.h"
#include "images/jpeg.h"
#include "images/png.h"
#include "images/tiff.h"
#include "images/webp.h"
#include "model/file.h"

namespace portrait {

namespace {

using namespace std::string_view_literals;

// The formats read, as a message lists them.
constexpr const char* kFormatsRead = "PNG, JPEG, GIF, WebP, BMP, TIFF or PNM";

// Whether `bytes` begin as a PNM file does: P and a digit, then white space.
// `binary` asks for the greymap or pixmap of bytes (P5, P6).
bool LooksLikePnm(std::string_view b, bool binary) {
  if (b.size() < 3 || b[0] != 'P' || !(b[2] == ' ' || b[2] == '\n' ||
                                       b[2] == '\r' || b[2] == '\t'))
    return false;
  return binary ? (b[1] == '5' || b[1] == '6') : (b[1] >= '1' && b[1] <= '4');
}

// Why `bytes`, in no format read, are refused.
std::string NotAnImage(std::string_view bytes, const std::string& name) {
  if (bytes.empty())
    return fmt::format("{}: empty file; not a {} image", name, kFormatsRead);
  if (LooksLikePnm(bytes, false))
    return name +
           ": a PNM image of bits or of text (P1 to P4); only greymaps and "
           "pixmaps of bytes (P5, P6) are read";
  return fmt::format("{}: not a {} image", name, kFormatsRead);
}

}  // namespace

ImageFormat SniffImage(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"sv))
    return ImageFormat::kPng;
  if (bytes.starts_with("\xFF\xD8\xFF"sv))
    return ImageFormat::kJpeg;
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
    return ImageFormat::kGif;
  if (bytes.starts_with("RIFF") && bytes.size() >= 12 &&
      bytes.substr(8, 4) == "WEBP")
    return ImageFormat::kWebp;
  // A bitmap file header: "BM", the file's size, then four reserved zeros.
  if (bytes.starts_with("BM") && bytes.size() >= 10 &&
      bytes.substr(6, 4) == "\0\0\0\0"sv)
    return ImageFormat::kBmp;
  if (bytes.starts_with("II*\0"sv) || bytes.starts_with("MM\0*"sv))
    return ImageFormat::kTiff;
  if (LooksLikePnm(bytes, true) || LooksLikePnm(bytes, false))
    return ImageFormat::kPnm;
  return ImageFormat::kNone;
}

const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::kPng:
      return "PNG";
    case ImageFormat::kJpeg:
      return "JPEG";
    case ImageFormat::kGif:
      return "GIF";
    case ImageFormat::kWebp:
      return "WebP";
    case ImageFormat::kBmp:
      return "BMP";
    case ImageFormat::kTiff:
      return "TIFF";
    case ImageFormat::kPnm:
      return "PNM";
    case ImageFormat::kNone:
      break;
  }
  return "no";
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
    case ImageFormat::kGif:
      ok = DecodeGif(bytes, name, &read, err);
      break;
    case ImageFormat::kWebp:
      ok = DecodeWebp(bytes, name, &read, err);
      break;
    case ImageFormat::kTiff:
      ok = DecodeTiff(bytes, name, &read, err);
      break;
    case ImageFormat::kPnm:
      if (LooksLikePnm(bytes, false)) {
        *err = NotAnImage(bytes, name);
        break;
      }
      [[fallthrough]];
    case ImageFormat::kBmp:
      ok = DecodeBitmap(bytes, name, FormatName(SniffImage(bytes)), &read, err);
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
