/*
 * Chooses a decoder by the image's signature and gives all of them one contract. The decoder fills
 * a local Image, which DecodeImage names and moves to the caller only on success, so a refusal
 * leaves the caller's image untouched. LoadImage puts a size-limited file read in front and uses
 * the path as the name.
 */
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
      // Breaking here leaves `ok` false, so the message just set is returned; P5 and P6 fall
      // through to the reader shared with BMP.
      if (PnmOfBitsOrText(bytes)) {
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
