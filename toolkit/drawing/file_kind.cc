/*
 * Matches a file's leading bytes against fixed signatures, scans what matches none for control
 * characters, and words the refusals. SniffFile tries SniffImage first, so a signature outranks
 * any control characters the image's bytes hold. The functions keep no changing state and open no
 * file: they work on the bytes or path handed in. Only FormatNamed judges by a path, and
 * NamedAsAnImage takes its answer as `named`.
 */
#include "drawing/file_kind.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace portrait {

namespace {

using namespace std::string_view_literals;

// How far into a file its bytes are looked at to tell text from binary:
// a binary format shows control characters in its first bytes.
constexpr size_t kSniffBytes = 512;

// The formats read, as a message lists them.
constexpr const char* kFormatsRead = "PNG, JPEG, GIF, WebP, BMP, TIFF or PNM";

// Whether `bytes` begin as a PNM file does: P and a digit, then white space.
// `binary` asks for the greymap or pixmap of bytes (P5, P6).
bool LooksLikePnm(std::string_view b, bool binary) {
  // The size is asked first, as indexing a string_view checks no bounds: "P6" alone is no PNM.
  if (b.size() < 3 || b[0] != 'P' ||
      !(b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t'))
    return false;
  return binary ? (b[1] == '5' || b[1] == '6') : (b[1] >= '1' && b[1] <= '4');
}

}  // namespace

ImageFormat SniffImage(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"sv))
    return ImageFormat::kPng;
  if (bytes.starts_with("\xFF\xD8\xFF"sv))
    return ImageFormat::kJpeg;
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
    return ImageFormat::kGif;
  // The length check keeps substr(8, 4) from throwing on a short file; bytes 4 to 7 may hold
  // anything.
  if (bytes.starts_with("RIFF") && bytes.size() >= 12 &&
      bytes.substr(8, 4) == "WEBP")
    return ImageFormat::kWebp;
  // A bitmap file header: "BM", the file's size, then four reserved zeros.
  if (bytes.starts_with("BM") && bytes.size() >= 10 &&
      bytes.substr(6, 4) == "\0\0\0\0"sv)
    return ImageFormat::kBmp;
  // The sv suffix keeps the NUL in each signature; as a plain C string "MM\0*" would end after
  // "MM".
  if (bytes.starts_with("II*\0"sv) || bytes.starts_with("MM\0*"sv))
    return ImageFormat::kTiff;
  // P1 to P4 count as images too, though they are not read; PnmOfBitsOrText tells them apart.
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

bool PnmOfBitsOrText(std::string_view bytes) {
  return LooksLikePnm(bytes, false);
}

bool HoldsControlCharacters(std::string_view bytes) {
  bytes = bytes.substr(0, kSniffBytes);
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    // Where char is signed, a byte of 0x80 or more is negative and would pass as below 32, making
    // UTF-8 text look binary.
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t' && c != '\n' && c != '\r') || u == 127;
  });
}

FileKind SniffFile(std::string_view bytes) {
  if (SniffImage(bytes) != ImageFormat::kNone)
    return FileKind::kImage;
  // An empty file holds no control character and so is text.
  return HoldsControlCharacters(bytes) ? FileKind::kOther : FileKind::kText;
}

std::string NotAnImage(std::string_view bytes, const std::string& name) {
  if (bytes.empty())
    return fmt::format("{}: empty file; not a {} image", name, kFormatsRead);
  if (PnmOfBitsOrText(bytes))
    return name +
           ": a PNM image of bits or of text (P1 to P4); only greymaps and "
           "pixmaps of bytes (P5, P6) are read";
  return fmt::format("{}: not a {} image", name, kFormatsRead);
}

std::string NeitherImageNorMask(std::string_view bytes,
                                const std::string& name) {
  // Bytes of kind kOther are neither empty (kText) nor P1 to P4 (kImage), so they get NotAnImage's
  // last wording.
  return NotAnImage(bytes, name) + ", nor a text mask";
}

const char* FormatNamed(const std::string& path) {
  // Looking for the last dot or slash at once rules out a dot in a directory: "a.png/b" stops at
  // the slash.
  const size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.')
    return nullptr;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const struct {
    const char* ext;
    const char* format;
  } kNamed[] = {{"png", "PNG"},  {"jpg", "JPEG"},  {"jpeg", "JPEG"},
                {"gif", "GIF"},  {"webp", "WebP"}, {"bmp", "BMP"},
                {"tif", "TIFF"}, {"tiff", "TIFF"}, {"pnm", "PNM"},
                {"ppm", "PNM"},  {"pgm", "PNM"},   {"pbm", "PNM"}};
  for (const auto& named : kNamed)
    if (ext == named.ext)
      return named.format;
  return nullptr;
}

std::string NamedAsAnImage(std::string_view bytes, const std::string& path,
                           const char* named) {
  // The hint about masks is added only when the bytes could pass as text; for "\x01" it is left
  // out.
  return fmt::format(
      "{}: named as a {} image, but its first bytes are not one{}", path, named,
      HoldsControlCharacters(bytes)
          ? ""
          : "; a text mask is read under any other name, as NAME.txt");
}

}  // namespace portrait
