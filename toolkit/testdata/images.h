// Images the tests make for themselves, in memory and the same at every run
// on every machine: a shape on grounds of each kind a picture is drawn from,
// a photo-like gradient, and the PNG and JPEG files they are read from.
//
// The shape is InShape's, a head and shoulders, at any size; the images are
// named after the function that made them.
#ifndef PORTRAIT_FORGE_TESTDATA_IMAGES_H_
#define PORTRAIT_FORGE_TESTDATA_IMAGES_H_

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "images/image_file.h"

namespace portrait::testdata {

/// Noise from a seed, the same everywhere (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 1) {}

  /// The next byte of noise.
  uint8_t Byte() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<uint8_t>(state_ >> 24);
  }

  /// The next value of noise in [-spread, spread].
  int Within(int spread) { return Byte() % (2 * spread + 1) - spread; }

 private:
  uint32_t state_;
};

/// Whether pixel (x, y), taken at its centre, is in the shape of a `w` x `h`
/// image: a head, the disc of radius min(w, h) / 4 about (w / 2, 2h / 5),
/// and apart from it shoulders, the bar of columns [w / 6, w - w / 6) over
/// rows [3h / 4, 7h / 8).
inline bool InShape(size_t x, size_t y, size_t w, size_t h) {
  const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h * 0.4;
  const double r = std::min(w, h) / 4.0;
  if (dx * dx + dy * dy <= r * r)
    return true;
  return y >= 3 * h / 4 && y < 7 * h / 8 && x >= w / 6 && x < w - w / 6;
}

/// An image of `w` x `h` pixels of `channels` channels, all 0, named `name`.
inline Image Blank(size_t w, size_t h, size_t channels, const char* name) {
  Image image;
  image.name = name;
  image.width = w;
  image.height = h;
  image.channels = channels;
  image.pixels.assign(w * h * channels, 0);
  return image;
}

/// RGBA: InShape's pixels opaque dark blue (30, 40, 90); every other pixel
/// fully transparent, its colour random noise, dark and light alike, so
/// that only a reader of the alpha channel finds the shape.
inline Image SilhouetteWithAlpha(size_t w, size_t h) {
  Image image = Blank(w, h, 4, "SilhouetteWithAlpha");
  Noise noise(1);
  uint8_t* p = image.pixels.data();
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x, p += 4) {
      const bool in = InShape(x, y, w, h);
      p[0] = in ? 30 : noise.Byte();
      p[1] = in ? 40 : noise.Byte();
      p[2] = in ? 90 : noise.Byte();
      p[3] = in ? 255 : 0;
    }
  }
  return image;
}

/// RGB: InShape's pixels dark (40) on a light ground (215), each channel
/// of each pixel off by noise of up to 24 either way.
inline Image DarkShapeOnNoisyLight(size_t w, size_t h) {
  Image image = Blank(w, h, 3, "DarkShapeOnNoisyLight");
  Noise noise(2);
  uint8_t* p = image.pixels.data();
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) {
      const int base = InShape(x, y, w, h) ? 40 : 215;
      for (int k = 0; k < 3; ++k)
        *p++ = static_cast<uint8_t>(base + noise.Within(24));
    }
  }
  return image;
}

/// Grey: InShape's pixels light (230) on a dark ground (25), no noise.
inline Image LightShapeOnDark(size_t w, size_t h) {
  Image image = Blank(w, h, 1, "LightShapeOnDark");
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x)
      image.pixels[y * w + x] = InShape(x, y, w, h) ? 230 : 25;
  }
  return image;
}

/// RGB, photo-like and without edges: red rising from left to right, green
/// from top to bottom, blue falling from left to right, all lightened
/// towards white by a soft blob, a Gaussian of sigma min(w, h) / 6 about
/// (2w / 3, h / 3) that whitens its centre by 60%. No noise, no shape.
inline Image Gradient(size_t w, size_t h) {
  Image image = Blank(w, h, 3, "Gradient");
  const double sx = std::max<double>(w - 1, 1), sy = std::max<double>(h - 1, 1);
  const double sigma = std::min(w, h) / 6.0;
  uint8_t* p = image.pixels.data();
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) {
      const double dx = x - 2.0 * w / 3, dy = y - h / 3.0;
      const double blob =
          0.6 * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
      const double rgb[3] = {255 * x / sx, 255 * y / sy, 255 - 255 * x / sx};
      for (double v : rgb)
        *p++ = static_cast<uint8_t>(std::lround(v + (255 - v) * blob));
    }
  }
  return image;
}

/// Grey, a photograph of a lit head: InShape's pixels shaded from light
/// (240) at the upper left of the head down to mid-grey, on a ground that
/// darkens from 90 at the top to 10 at the bottom, with a little noise.
inline Image ShadedPortrait(size_t w, size_t h) {
  Image image = Blank(w, h, 1, "ShadedPortrait");
  Noise noise(7);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      double v = 90 - 80.0 * y / std::max<double>(h - 1, 1);
      if (InShape(x, y, w, h)) {
        const double dx = x - 0.4 * w, dy = y - 0.3 * h;
        v = 240 - 0.6 * std::sqrt(dx * dx + dy * dy) * 256.0 / std::min(w, h);
      }
      image.pixels[y * w + x] = static_cast<uint8_t>(
          std::clamp<long>(std::lround(v) + noise.Within(6), 0, 255));
    }
  return image;
}

/// `image` with `channels` channels (1 to 4): colour made grey as Rec. 601
/// luma, grey made colour by repeating it, alpha dropped, or added opaque.
inline Image WithChannels(const Image& image, size_t channels) {
  Image out = Blank(image.width, image.height, channels, image.name.c_str());
  const size_t from = image.channels;
  for (size_t i = 0; i < image.width * image.height; ++i) {
    const uint8_t* p = image.pixels.data() + i * from;
    uint8_t* q = out.pixels.data() + i * channels;
    const uint8_t grey =
        from >= 3 ? static_cast<uint8_t>(
                        (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000)
                  : p[0];
    const uint8_t alpha = from % 2 == 0 ? p[from - 1] : 255;
    for (size_t k = 0; k < (channels >= 3 ? 3u : 1u); ++k)
      q[k] = channels >= 3 && from >= 3 ? p[k] : grey;
    if (channels % 2 == 0)
      q[channels - 1] = alpha;
  }
  return out;
}

/// `image` (grey, RGB, or RGBA whose alpha is dropped) as a JPEG file at
/// `quality` (1 to 100), in `jpeg`: grey as grey, colour at full chroma
/// (4:4:4), baseline or progressive; false for other images.
inline bool EncodeJpeg(const Image& image, int quality, std::string* jpeg,
                       bool progressive = false) {
  const int formats[] = {TJPF_GRAY, -1, TJPF_RGB, TJPF_RGBX};
  if (image.channels < 1 || image.channels > 4 ||
      formats[image.channels - 1] < 0)
    return false;
  const tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const int flags = TJFLAG_ACCURATEDCT | (progressive ? TJFLAG_PROGRESSIVE : 0);
  const bool ok =
      tj != nullptr &&
      tjCompress2(tj, image.pixels.data(), static_cast<int>(image.width), 0,
                  static_cast<int>(image.height), formats[image.channels - 1],
                  &buffer, &size,
                  image.channels == 1 ? TJSAMP_GRAY : TJSAMP_444, quality,
                  flags) == 0;
  if (ok)
    jpeg->assign(reinterpret_cast<const char*>(buffer), size);
  tjFree(buffer);
  if (tj != nullptr)
    tjDestroy(tj);
  return ok;
}

/// The JPEG file `jpeg` with an APP1 segment of EXIF put right after its
/// SOI marker: a TIFF file, big-endian ("MM") or little-endian ("II"),
/// whose first IFD holds the one tag 0x0112, orientation `orientation`.
inline std::string WithExifOrientation(std::string_view jpeg, int orientation,
                                       bool little_endian = false) {
  std::string tiff =
      little_endian ? std::string("II*\0", 4) : std::string("MM\0*", 4);
  // Appends `value` in `size` bytes in the file's byte order.
  const auto put = [&](uint32_t value, int size) {
    for (int k = 0; k < size; ++k) {
      const int shift = 8 * (little_endian ? k : size - 1 - k);
      tiff += static_cast<char>(value >> shift & 0xFF);
    }
  };
  put(8, 4);       // the first IFD, right after the header
  put(1, 2);       // one entry:
  put(0x0112, 2);  // orientation,
  put(3, 2);       // of type SHORT,
  put(1, 4);       // one value,
  put(static_cast<uint32_t>(orientation), 2);
  put(0, 2);  // its field's unused half
  put(0, 4);  // no next IFD
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  const size_t length = body.size() + 2;
  std::string segment = "\xFF\xE1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  segment += body;
  std::string out(jpeg);
  out.insert(2, segment);
  return out;
}

/// How WritePng stores a PNG file: what EncodePng never writes.
struct PngLayout {
  /// 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
  uint8_t color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  uint8_t bit_depth = 8;    ///< 8 or 16; 1, 2 or 4 for a palette
  bool interlaced = false;  ///< Adam7
  /// The PLTE chunk's RGB triples, for colour type 3.
  std::vector<uint8_t> palette = {};
  /// The tRNS chunk: the grey sample, or the RGB samples, that are
  /// transparent, or each palette entry's alpha; no tRNS when empty.
  std::vector<uint16_t> trns = {};
};

/// Gives the PNG encoder `ctx` the PLTE and tRNS chunks of `layout`; a
/// libspng error, or 0.
inline int SetPaletteAndTransparency(spng_ctx* ctx, const PngLayout& layout) {
  int error = 0;
  if (!layout.palette.empty()) {
    spng_plte plte = {};
    plte.n_entries = static_cast<uint32_t>(layout.palette.size() / 3);
    for (size_t i = 0; i < plte.n_entries; ++i) {
      plte.entries[i].red = layout.palette[3 * i];
      plte.entries[i].green = layout.palette[3 * i + 1];
      plte.entries[i].blue = layout.palette[3 * i + 2];
    }
    error = spng_set_plte(ctx, &plte);
  }
  if (error != 0 || layout.trns.empty())
    return error;
  spng_trns trns = {};
  const std::vector<uint16_t>& t = layout.trns;
  if (layout.color_type == SPNG_COLOR_TYPE_INDEXED) {
    trns.n_type3_entries = static_cast<uint32_t>(t.size());
    std::copy(t.begin(), t.end(), trns.type3_alpha);
  } else if (layout.color_type == SPNG_COLOR_TYPE_GRAYSCALE) {
    trns.gray = t[0];
  } else {
    trns.red = t[0];
    trns.green = t.size() > 1 ? t[1] : 0;
    trns.blue = t.size() > 2 ? t[2] : 0;
  }
  return spng_set_trns(ctx, &trns);
}

/// A PNG file of `width` x `height` pixels of `samples` (each sample's
/// value row after row; palette indices for colour type 3) stored as
/// `layout` says; empty when libspng refuses them.
inline std::string WritePng(const PngLayout& layout, size_t width,
                            size_t height,
                            const std::vector<uint16_t>& samples) {
  // libspng takes samples as the file has them, 16-bit ones in the
  // machine's byte order.
  std::vector<uint8_t> raw;
  const unsigned depth = layout.bit_depth;
  for (size_t k = 0; k < samples.size(); ++k) {
    const uint16_t s = samples[k];
    uint8_t two[2];
    std::memcpy(two, &s, 2);
    const size_t x = k % width;
    if (depth == 16)
      raw.insert(raw.end(), two, two + 2);
    else if (depth == 8)
      raw.push_back(static_cast<uint8_t>(s));
    else if (x * depth % 8 == 0)  // a row's samples packed, the first highest
      raw.push_back(static_cast<uint8_t>(s << (8 - depth)));
    else
      raw.back() |= static_cast<uint8_t>(s << (8 - depth - x * depth % 8));
  }
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_ihdr ihdr = {static_cast<uint32_t>(width),
                    static_cast<uint32_t>(height),
                    layout.bit_depth,
                    layout.color_type,
                    0,
                    0,
                    static_cast<uint8_t>(layout.interlaced ? 1 : 0)};
  int error = spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  if (error == 0)
    error = spng_set_ihdr(ctx, &ihdr);
  if (error == 0)
    error = SetPaletteAndTransparency(ctx, layout);
  if (error == 0)
    error = spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE);
  std::string png;
  size_t size = 0;
  void* buffer = error == 0 ? spng_get_png_buffer(ctx, &size, &error) : nullptr;
  if (error == 0)
    png.assign(static_cast<const char*>(buffer), size);
  std::free(buffer);
  spng_ctx_free(ctx);
  return png;
}

/// The 8-bit samples of `image`, as WritePng takes them.
inline std::vector<uint16_t> Samples(const Image& image) {
  return std::vector<uint16_t>(image.pixels.begin(), image.pixels.end());
}

}  // namespace portrait::testdata

#endif  // PORTRAIT_FORGE_TESTDATA_IMAGES_H_
