#include "images/png.h"

#include <fmt/core.h>
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace portrait {

namespace {

// The most bytes a chunk other than the image data may hold, and all the
// chunks libspng keeps (text, profiles) together: far past any real file's,
// and small beside the pixels the image limits allow.
constexpr size_t kMaxChunkBytes = size_t{16} << 20;
constexpr size_t kMaxChunkCacheBytes = size_t{64} << 20;

// The longest side a PNG may have.
constexpr size_t kMaxPngSide = 0x7FFFFFFF;

// A libspng context, freed when it goes.
using Context = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// "NAME: not a whole PNG image: REASON", for libspng's error `error`.
std::string Broken(const std::string& name, int error) {
  return name + ": not a whole PNG image: " + spng_strerror(error);
}

// The big-endian 32-bit number at `at` of `bytes`, which holds 4 bytes there.
uint32_t BigEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t k = 0; k < 4; ++k)
    value = value << 8 | static_cast<uint8_t>(bytes[at + k]);
  return value;
}

// Reads the header of the PNG in `bytes`; a size past the limits is refused
// here, before anything is allocated for the pixels.
bool ReadHeader(spng_ctx* ctx, std::string_view bytes, const std::string& name,
                spng_ihdr* ihdr, std::string* err) {
  const int error = spng_get_ihdr(ctx, ihdr);
  // libspng refuses a side past its limits once it has read the signature
  // and a whole IHDR, CRC and all: the size is then at bytes 16 and 20, and
  // said as the limits' message says it.
  if ((error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT) &&
      bytes.size() >= 24 &&
      !ImageSizeFits(name, BigEndian32(bytes, 16), BigEndian32(bytes, 20), err))
    return false;
  if (error != 0) {
    *err = Broken(name, error);
    return false;
  }
  return ImageSizeFits(name, ihdr->width, ihdr->height, err);
}

// Whether the PNG has a tRNS chunk, in `has`; false when the chunks before
// its pixels are broken.
bool FindTransparency(spng_ctx* ctx, const std::string& name, bool* has,
                      std::string* err) {
  spng_trns trns;
  const int error = spng_get_trns(ctx, &trns);
  *has = error == 0;
  if (error == 0 || error == SPNG_ECHUNKAVAIL)
    return true;
  *err = Broken(name, error);
  return false;
}

// How a PNG's pixels are decoded.
struct Decoding {
  int format;      // libspng's output format
  size_t decoded;  // the channels libspng gives
  size_t kept;     // the channels of the image returned
};

// The decoding for a PNG of header `ihdr`, with or without a tRNS chunk.
Decoding DecodingOf(const spng_ihdr& ihdr, bool has_trns) {
  const int type = ihdr.color_type;
  const bool grey = type == SPNG_COLOR_TYPE_GRAYSCALE ||
                    type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
  const bool alpha = has_trns || type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  // libspng gives grey as grey only for grey without an alpha channel of at
  // most 8 bits; other grey comes as RGB or RGBA and is taken back to grey.
  if (type == SPNG_COLOR_TYPE_GRAYSCALE && ihdr.bit_depth <= 8)
    return alpha ? Decoding{SPNG_FMT_GA8, 2, 2} : Decoding{SPNG_FMT_G8, 1, 1};
  if (alpha)
    return {SPNG_FMT_RGBA8, 4, grey ? size_t{2} : size_t{4}};
  return {SPNG_FMT_RGB8, 3, grey ? size_t{1} : size_t{3}};
}

// Grey decoded as RGB or RGBA, whose three colour channels are equal, taken
// back to grey, or grey and alpha: each pixel keeps its first channel, and
// its last when `kept` is 2. Done in place, front to back.
void KeepGrey(size_t decoded, size_t kept, std::vector<uint8_t>* pixels) {
  const size_t count = pixels->size() / decoded;
  uint8_t* p = pixels->data();
  for (size_t i = 0; i < count; ++i) {
    p[i * kept] = p[i * decoded];
    if (kept == 2)
      p[i * kept + 1] = p[i * decoded + decoded - 1];
  }
  pixels->resize(count * kept);
}

// Decodes the pixels of the PNG whose header has been read into `pixels`,
// then reads the chunks after them to the end, so that a file cut short
// after its image data is refused too. A libspng error, or 0.
int DecodePixels(spng_ctx* ctx, const Decoding& decoding,
                 std::vector<uint8_t>* pixels) {
  size_t size = 0;
  int error = spng_decoded_image_size(ctx, decoding.format, &size);
  if (error != 0)
    return error;
  pixels->resize(size);
  error = spng_decode_image(ctx, pixels->data(), size, decoding.format,
                            SPNG_DECODE_TRNS);
  return error != 0 ? error : spng_decode_chunks(ctx);
}

// The palette index of pixel `x` in `row`, a row of `depth`-bit indices as
// the file packs them, the first pixel in the highest bits of a byte.
unsigned IndexAt(const uint8_t* row, size_t x, unsigned depth) {
  const size_t bit = x * depth;
  const unsigned shift = 8 - depth - static_cast<unsigned>(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

// Decodes the pixels of an indexed PNG whose header has been read: its
// indices as the file holds them, each looked up in its PLTE (and tRNS, when
// `decoding` keeps alpha). An index past the PLTE's entries is refused, where
// libspng would read it as black. A libspng error, or 0, with `why` set
// when the indices are at fault.
int DecodeIndexed(spng_ctx* ctx, const spng_ihdr& ihdr,
                  const Decoding& decoding, std::vector<uint8_t>* pixels,
                  std::string* why) {
  spng_plte plte;
  spng_trns trns = {};
  int error = spng_get_plte(ctx, &plte);
  if (error == 0 && decoding.kept == 4)
    error = spng_get_trns(ctx, &trns);
  size_t size = 0;
  if (error == 0)
    error = spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size);
  if (error != 0)
    return error;
  std::vector<uint8_t> indices(size);
  error = spng_decode_image(ctx, indices.data(), size, SPNG_FMT_PNG, 0);
  if (error == 0)
    error = spng_decode_chunks(ctx);
  if (error != 0)
    return error;
  const size_t width = ihdr.width, height = ihdr.height;
  const size_t stride = size / height;
  pixels->resize(width * height * decoding.kept);
  uint8_t* out = pixels->data();
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const unsigned i = IndexAt(&indices[y * stride], x, ihdr.bit_depth);
      if (i >= plte.n_entries) {
        *why = fmt::format(
            "the pixel at {}, {} has palette index {}; the PLTE holds {} "
            "entries",
            x, y, i, plte.n_entries);
        return 0;
      }
      const spng_plte_entry& e = plte.entries[i];
      *out++ = e.red;
      *out++ = e.green;
      *out++ = e.blue;
      if (decoding.kept == 4)
        *out++ = i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
    }
  }
  return 0;
}

// Why `image` cannot be written as a PNG, or "" when it can.
std::string Unwritable(const Image& image) {
  const size_t c = image.channels, w = image.width, h = image.height;
  if (c < 1 || c > 4)
    return fmt::format("{} channels; a PNG holds 1 to 4", c);
  if (w < 1 || h < 1 || w > kMaxPngSide || h > kMaxPngSide)
    return fmt::format("{} x {} pixels; a PNG holds 1 to {} a side", w, h,
                       kMaxPngSide);
  // Divided rather than multiplied, which could overflow.
  const size_t row = w * c, size = image.pixels.size();
  if (size % row != 0 || size / row != h)
    return fmt::format("{} bytes of pixels for {} x {} pixels of {} channels",
                       size, w, h, c);
  return "";
}

// The PNG colour type of pixels of `channels` channels, 1 to 4.
uint8_t ColorType(size_t channels) {
  constexpr uint8_t kTypes[] = {
      SPNG_COLOR_TYPE_GRAYSCALE, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA,
      SPNG_COLOR_TYPE_TRUECOLOR, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA};
  return kTypes[channels - 1];
}

// The image, 8 bits a channel, as a whole PNG in `png`; a libspng error, or 0.
int Encode(const Image& image, std::string* png) {
  Context ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx)
    return SPNG_EMEM;
  spng_ihdr ihdr = {};
  ihdr.width = static_cast<uint32_t>(image.width);
  ihdr.height = static_cast<uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = ColorType(image.channels);
  int error = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (error == 0)
    error = spng_set_ihdr(ctx.get(), &ihdr);
  if (error == 0)
    error =
        spng_encode_image(ctx.get(), image.pixels.data(), image.pixels.size(),
                          SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  size_t size = 0;
  const std::unique_ptr<void, decltype(&std::free)> buffer(
      error == 0 ? spng_get_png_buffer(ctx.get(), &size, &error) : nullptr,
      std::free);
  if (error == 0)
    png->assign(static_cast<const char*>(buffer.get()), size);
  return error;
}

}  // namespace

bool DecodePng(std::string_view bytes, const std::string& name, Image* image,
               std::string* err) {
  Context ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) {
    *err = Broken(name, SPNG_EMEM);
    return false;
  }
  int error = spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
  if (error == 0)
    error =
        spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
  if (error == 0)
    error = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  if (error != 0) {
    *err = Broken(name, error);
    return false;
  }
  spng_ihdr ihdr;
  bool has_trns = false;
  if (!ReadHeader(ctx.get(), bytes, name, &ihdr, err) ||
      !FindTransparency(ctx.get(), name, &has_trns, err))
    return false;
  const Decoding decoding = DecodingOf(ihdr, has_trns);
  std::vector<uint8_t> pixels;
  std::string why;
  error = ihdr.color_type == SPNG_COLOR_TYPE_INDEXED
              ? DecodeIndexed(ctx.get(), ihdr, decoding, &pixels, &why)
              : DecodePixels(ctx.get(), decoding, &pixels);
  if (error != 0) {
    *err = Broken(name, error);
    return false;
  }
  if (!why.empty()) {
    *err = name + ": not a whole PNG image: " + why;
    return false;
  }
  if (decoding.kept != decoding.decoded)
    KeepGrey(decoding.decoded, decoding.kept, &pixels);
  image->width = ihdr.width;
  image->height = ihdr.height;
  image->channels = decoding.kept;
  image->pixels = std::move(pixels);
  return true;
}

bool EncodePng(const Image& image, std::string* png, std::string* err) {
  const std::string name = image.name.empty() ? "the image" : image.name;
  const std::string why = Unwritable(image);
  if (!why.empty()) {
    *err = name + ": " + why;
    return false;
  }
  const int error = Encode(image, png);
  if (error != 0) {
    *err = name + ": cannot write PNG: " + spng_strerror(error);
    return false;
  }
  return true;
}

}  // namespace portrait
