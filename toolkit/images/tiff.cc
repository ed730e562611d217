/*
 * Decodes a TIFF held in memory by giving libtiff a set of callbacks that act as a read-only file
 * over the bytes. DecodeTiff opens that file, takes its size, checks it against the image limits,
 * and only then allocates and decodes. The callbacks share one Memory, whose position Read and
 * Seek move. The result is built in a local image and moved out last.
 */
#include "images/tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace portrait {

namespace {

// The bytes libtiff reads as a file, and where it stands in them.
struct Memory {
  std::string_view bytes;
  toff_t at = 0;
};

tsize_t Read(thandle_t h, tdata_t out, tsize_t size) {
  auto* m = static_cast<Memory*>(h);
  // The position is capped at the size because Seek may leave it past the end: at 12 in 10 bytes,
  // 10 - 10 leaves 0 to read, where 10 - 12 would wrap round to a huge unsigned count.
  const toff_t left =
      m->bytes.size() - std::min<toff_t>(m->at, m->bytes.size());
  const toff_t n =
      std::min<toff_t>(left, static_cast<toff_t>(std::max<tsize_t>(size, 0)));
  std::memcpy(out, m->bytes.data() + m->at, n);
  m->at += n;
  return static_cast<tsize_t>(n);
}
tsize_t Write(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t Seek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<Memory*>(h);
  const toff_t base = whence == SEEK_CUR   ? m->at
                      : whence == SEEK_END ? m->bytes.size()
                                           : 0;
  m->at = base + offset;
  return m->at;
}
// Nothing to release: the bytes belong to DecodeTiff's caller.
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
// Zero tells libtiff that no mapping is to be had, so its reads go through Read.
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

bool DecodeTiff(std::string_view bytes, const std::string& name, Image* image,
                std::string* err) {
  // libtiff's messages go nowhere: the file is refused in one of the
  // tool's own.
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  Memory memory{bytes};
  // The "m" in the mode also turns memory mapping off.
  TIFF* tif = TIFFClientOpen(name.c_str(), "rm", &memory, Read, Write, Seek,
                             Close, Size, Map, Unmap);
  const std::string broken = name + ": not a whole TIFF image";
  if (!tif) {
    *err = broken;
    return false;
  }
  // Closes the file on every return below; `memory` is declared earlier and so outlives it.
  struct Closer {
    TIFF* tif;
    ~Closer() { TIFFClose(tif); }
  } closer{tif};
  uint32_t w = 0, h = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0) {
    *err = broken + ": it has no size";
    return false;
  }
  // Must come before the raster, whose allocation grows with the size the file claims.
  if (!ImageSizeFits(name, w, h, err))
    return false;
  std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
  // The last argument makes libtiff stop at the first error instead of returning a partly decoded
  // raster.
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT,
                                 1)) {
    *err = broken;
    return false;
  }
  Image read;
  read.width = w;
  read.height = h;
  read.channels = 4;
  read.pixels.resize(raster.size() * 4);
  for (size_t i = 0; i < raster.size(); ++i) {
    // Each raster value packs four channels; the macros unpack them into bytes in RGBA order.
    read.pixels[4 * i] = static_cast<uint8_t>(TIFFGetR(raster[i]));
    read.pixels[4 * i + 1] = static_cast<uint8_t>(TIFFGetG(raster[i]));
    read.pixels[4 * i + 2] = static_cast<uint8_t>(TIFFGetB(raster[i]));
    read.pixels[4 * i + 3] = static_cast<uint8_t>(TIFFGetA(raster[i]));
  }
  *image = std::move(read);
  return true;
}

}  // namespace portrait
