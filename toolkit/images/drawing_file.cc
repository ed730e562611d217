#include "images/drawing_file.h"

#include <fmt/core.h>

#include <algorithm>

#include "model/file.h"
#include "images/image_file.h"
#include "drawing/mask.h"

namespace portrait {

namespace {

// How far into a file its bytes are looked at to tell text from binary:
// a binary format shows control characters in its first bytes.
constexpr size_t kSniffBytes = 512;

// Whether the first bytes of `bytes` hold a character no text mask has: a
// control character other than the tab (which ParseMask names), line feed
// and carriage return.
bool HoldsControlCharacters(const std::string& bytes) {
  const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(
                                       std::min(bytes.size(), kSniffBytes));
  return std::any_of(bytes.begin(), end, [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t' && c != '\n' && c != '\r') || u == 127;
  });
}

}  // namespace

bool LoadDrawing(const std::string& path, const ShapeOptions& options,
                 Drawing* drawing, std::string* note, std::string* err) {
  note->clear();
  std::string bytes;
  if (!ReadFile(path, &bytes, err, kMaxImageFileBytes))
    return false;
  if (SniffImage(bytes) == ImageFormat::kNone) {
    Mask mask;
    if (HoldsControlCharacters(bytes)) {
      Image none;
      // Not an image either: decoded only for the message that says what
      // the file is.
      static_cast<void>(DecodeImage(bytes, path, &none, err));
      *err += ", nor a text mask";
      return false;
    }
    if (bytes.size() > kMaxInputBytes) {
      *err = fmt::format("{}: a text mask of more than {} bytes", path,
                         kMaxInputBytes);
      return false;
    }
    if (!ParseMask(bytes, path, &mask, err))
      return false;
    *drawing = DrawingOf(mask);
    return true;
  }
  Image image;
  if (!DecodeImage(bytes, path, &image, err))
    return false;
  bytes = std::string();  // the file's bytes are not needed past here
  ShapeFound found;
  if (!DrawingOfImage(image, options, kImageDrawingColumns, drawing, &found,
                      err))
    return false;
  *note = fmt::format("{}: {} x {} pixels, {}", path, image.width, image.height,
                      Describe(found, options));
  return true;
}

}  // namespace portrait
