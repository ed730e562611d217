#include "images/drawing_file.h"

#include <fmt/core.h>

#include <algorithm>

#include "drawing/mask.h"
#include "images/image_file.h"
#include "model/file.h"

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

// What an image format is called in a message.
const char* FormatName(ImageFormat format) {
  return format == ImageFormat::kPng ? "PNG" : "JPEG";
}

}  // namespace

bool LoadTextMask(const std::string& path, Mask* mask, std::string* err) {
  std::string text;
  if (!ReadRegularFile(path, &text, err, kMaxInputBytes))
    return false;
  const ImageFormat format = SniffImage(text);
  if (format != ImageFormat::kNone) {
    *err = fmt::format(
        "{}: a {} image, not a text mask; portrait_forge mask writes the "
        "text mask of an image",
        path, FormatName(format));
    return false;
  }
  if (HoldsControlCharacters(text)) {
    *err = fmt::format("{}: a binary file, not a text mask", path);
    return false;
  }
  return ParseMask(text, path, mask, err);
}

bool LoadDrawing(const std::string& path, const ShapeOptions& options,
                 Drawing* drawing, std::string* note, std::string* err,
                 bool* shapeless, ShapeFound* found_out) {
  note->clear();
  if (found_out)
    *found_out = ShapeFound{};
  if (shapeless)
    *shapeless = false;
  std::string bytes;
  if (!ReadRegularFile(path, &bytes, err, kMaxImageFileBytes))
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
                      err)) {
    if (shapeless)
      *shapeless = true;
    return false;
  }
  *note = fmt::format("{}: {} x {} pixels, {}", path, image.width, image.height,
                      Describe(found, options));
  if (found_out)
    *found_out = found;
  return true;
}

}  // namespace portrait
