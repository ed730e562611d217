/*
 * Decodes WebP bytes in two steps: the header gives the size, which is checked against the image
 * limits, and then the pixels are decoded straight into a buffer of that size. Both steps report a
 * bad file in the same words.
 */
#include "images/webp.h"

#include <webp/decode.h>

#include <cstdint>
#include <utility>

namespace portrait {

bool DecodeWebp(std::string_view bytes, const std::string& name, Image* image,
                std::string* err) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK ||
      features.width <= 0 || features.height <= 0) {
    *err = name + ": not a whole WebP image";
    return false;
  }
  // The features are known to be positive here, so the casts to size_t cannot wrap.
  if (!ImageSizeFits(name, static_cast<size_t>(features.width),
                     static_cast<size_t>(features.height), err))
    return false;
  Image read;
  read.width = static_cast<size_t>(features.width);
  read.height = static_cast<size_t>(features.height);
  read.channels = 4;
  read.pixels.resize(read.width * read.height * 4);
  // The last argument is the bytes in a row: 10 pixels take 40, with no padding.
  if (!WebPDecodeRGBAInto(data, bytes.size(), read.pixels.data(),
                          read.pixels.size(),
                          static_cast<int>(read.width * 4))) {
    *err = name + ": not a whole WebP image";
    return false;
  }
  *image = std::move(read);
  return true;
}

}  // namespace portrait
