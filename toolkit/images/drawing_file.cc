#include "images/drawing_file.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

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

// The image format a file's name says it holds, by its extension in any
// case; null for a name that says none.
const char* FormatNamed(const std::string& path) {
  const size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.')
    return nullptr;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const struct {
    const char* ext;
    const char* format;
  } kNamed[] = {{"png", "PNG"},   {"jpg", "JPEG"}, {"jpeg", "JPEG"},
                {"gif", "GIF"},   {"webp", "WebP"}, {"bmp", "BMP"},
                {"tif", "TIFF"},  {"tiff", "TIFF"}, {"pnm", "PNM"},
                {"ppm", "PNM"},   {"pgm", "PNM"},  {"pbm", "PNM"}};
  for (const auto& named : kNamed)
    if (ext == named.ext)
      return named.format;
  return nullptr;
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
    if (const char* named = FormatNamed(path)) {
      // Read as a mask, a page of HTML or an error text saved under an
      // image's name would draw its own letters: it is refused as what it
      // is not.
      *err = fmt::format(
          "{}: named as a {} image, but its first bytes are not one{}",
          path, named,
          HoldsControlCharacters(bytes)
              ? ""
              : "; a text mask is read under any other name, as NAME.txt");
      return false;
    }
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
    if (!ParseMask(bytes, path, &mask, err)) {
      // A mask of no filled cell was read: there is nothing to draw, as
      // with an image whose shape fills none.
      if (shapeless)
        *shapeless =
            bytes.find_first_not_of(
                " \r\n", bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0) ==
            std::string::npos;
      return false;
    }
    *drawing = DrawingOf(mask);
    *note = fmt::format("{}: read as a text mask, {} x {} cells", path,
                        mask.rows.size(), mask.Width());
    return true;
  }
  Image image;
  if (!DecodeImage(bytes, path, &image, err))
    return false;
  // Its first bytes say its format; the rest is not needed past here.
  const std::string bytes_format = bytes.substr(0, 16);
  bytes = std::string();
  ShapeFound found;
  if (!DrawingOfImage(image, options, kImageDrawingColumns, drawing, &found,
                      err)) {
    if (shapeless)
      *shapeless = true;
    return false;
  }
  *note = fmt::format("{}: a {} image, {} x {} pixels, {}", path,
                      FormatName(SniffImage(bytes_format)), image.width,
                      image.height, Describe(found, options));
  if (found_out)
    *found_out = found;
  return true;
}

}  // namespace portrait
