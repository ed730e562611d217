/*
 * Image reads and writes here end in false with a message in `err`, leaving the image and output
 * arguments untouched, and any bytes sniff as kNone.
 */
#include "image.h"

namespace portrait {

ImageFormat SniffImage(std::string_view) { return ImageFormat::kNone; }

bool DecodeImage(std::string_view, const std::string& name, Image*,
                 std::string* err) {
  *err = name + ": images are not read yet";
  return false;
}

bool LoadImage(const std::string& path, Image*, std::string* err) {
  *err = path + ": images are not read yet";
  return false;
}

bool EncodePng(const Image&, std::string*, std::string* err) {
  *err = "PNG is not written yet";
  return false;
}

}  // namespace portrait
