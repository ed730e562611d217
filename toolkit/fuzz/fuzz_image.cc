// Fuzz target: the image readers on any bytes. Any input must be refused
// with a message that names it, or read as an image that the PNG writer
// writes and the reader reads back the same; never a crash, and never more
// memory than the readers' limits allow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "images/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  portrait::Image image;
  std::string err;
  if (!portrait::DecodeImage(bytes, "fuzz", &image, &err)) {
    if (!err.starts_with("fuzz: "))
      __builtin_trap();
    return 0;
  }
  if (image.pixels.size() != image.width * image.height * image.channels)
    __builtin_trap();
  std::string png;
  portrait::Image back;
  if (!portrait::EncodePng(image, &png, &err) ||
      !portrait::DecodeImage(png, "fuzz.png", &back, &err) ||
      back.width != image.width || back.height != image.height ||
      back.channels != image.channels || back.pixels != image.pixels)
    __builtin_trap();
  return 0;
}
