/*
 * Decodes a GIF held in memory through giflib, stopping after the first frame. DecodeGif walks the
 * records in file order, remembers the transparent index from a graphics control extension until
 * an image descriptor arrives, then reads the frame's palette indices and paints them on a clear
 * RGBA canvas of the logical screen's size. giflib pulls its input through ReadBytes, which
 * advances a Reading that lives on DecodeGif's stack.
 */
#include "images/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace portrait {

namespace {

// The bytes giflib reads, and how far it has read.
struct Reading {
  std::string_view bytes;
  size_t at = 0;
};

// Input callback for giflib. It copies no more than what is left: asked for 100 bytes with 30
// remaining, it returns 30, and giflib treats the short count as a read error. `at` never passes
// the end, so the subtraction cannot wrap.
int ReadBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* r = static_cast<Reading*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(wanted, 0)),
                            r->bytes.size() - r->at);
  std::memcpy(out, r->bytes.data() + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}

std::string Broken(const std::string& name, int error) {
  // GifErrorString returns null for a code it does not know, and std::string must not be built
  // from null.
  const char* why = GifErrorString(error);
  return name + ": not a whole GIF image" +
         (why ? std::string(": ") + why : "");
}

}  // namespace

bool DecodeGif(std::string_view bytes, const std::string& name, Image* image,
               std::string* err) {
  Reading reading{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, ReadBytes, &error);
  if (!gif) {
    *err = Broken(name, error);
    return false;
  }
  // Closes the decoder on every return below. `desc` and `map` point into `gif`, so they are valid
  // only while this lives.
  struct Closer {
    GifFileType* gif;
    ~Closer() { DGifCloseFile(gif, nullptr); }
  } closer{gif};
  if (gif->SWidth <= 0 || gif->SHeight <= 0) {
    *err = name + ": not a whole GIF image: it has no size";
    return false;
  }
  if (!ImageSizeFits(name, static_cast<size_t>(gif->SWidth),
                     static_cast<size_t>(gif->SHeight), err))
    return false;
  // Frame indices run from 0 to 255, so -1 matches none of them.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      *err = Broken(name, gif->Error);
      return false;
    }
    if (type == TERMINATE_RECORD_TYPE) {
      *err = name + ": a GIF image with no frame";
      return false;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        *err = Broken(name, gif->Error);
        return false;
      }
      // A giflib block starts with its length, so the data begin at block[1]. Bit 0 there says a
      // transparent colour is set, and block[4] is its index; a length of at least 4 keeps that
      // read inside the block.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 &&
          (block[1] & 1))
        transparent = block[4];
      // The remaining sub-blocks must be consumed before the next record type can be read; `block`
      // turns null at the end.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
          *err = Broken(name, gif->Error);
          return false;
        }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE)
      continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
      *err = Broken(name, gif->Error);
      return false;
    }
    const GifImageDesc& desc = gif->Image;
    // A frame's own palette takes precedence over the global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || desc.Width <= 0 || desc.Height <= 0 ||
        !ImageSizeFits(name, static_cast<size_t>(desc.Width),
                       static_cast<size_t>(desc.Height), err)) {
      if (err->empty())
        *err = name + ": not a whole GIF image: its frame has no colours";
      return false;
    }
    const size_t w = static_cast<size_t>(desc.Width);
    const size_t h = static_cast<size_t>(desc.Height);
    std::vector<GifPixelType> frame(w * h);
    // An interlaced frame's rows come in four passes.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    // With 10 interlaced rows the passes fill 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9, so each line lands in its final place.
    for (int pass = 0; pass < (desc.Interlace ? 4 : 1); ++pass)
      for (size_t y = desc.Interlace ? kStart[pass] : 0; y < h;
           y += desc.Interlace ? kStep[pass] : 1)
        if (DGifGetLine(gif, frame.data() + y * w, static_cast<int>(w)) ==
            GIF_ERROR) {
          *err = Broken(name, gif->Error);
          return false;
        }
    Image read;
    read.width = static_cast<size_t>(gif->SWidth);
    read.height = static_cast<size_t>(gif->SHeight);
    read.channels = 4;
    read.pixels.assign(read.width * read.height * 4, 0);
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x) {
        const size_t sx = static_cast<size_t>(desc.Left) + x;
        const size_t sy = static_cast<size_t>(desc.Top) + y;
        // A frame may reach past the logical screen; those pixels are clipped.
        if (sx >= read.width || sy >= read.height)
          continue;
        const int index = frame[y * w + x];
        // Skipped pixels keep the canvas's zero alpha, and an index beyond the palette never
        // reaches Colors.
        if (index == transparent || index >= map->ColorCount)
          continue;
        uint8_t* p = read.pixels.data() + (sy * read.width + sx) * 4;
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
        p[3] = 255;
      }
    *image = std::move(read);
    return true;
  }
}

}  // namespace portrait
