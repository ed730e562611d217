#include "images/font.h"

#include <fmt/format.h>
#include <freetype/freetype.h>  // includes <ft2build.h> first itself
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace portrait {
namespace {

// FreeType's handles, each freed when it goes out of scope. A face belongs
// to its library, so a face is always declared after its library and goes
// first.
struct LibraryDone {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDone>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDone>;

// A 26.6 fixed-point length in whole pixels, halves up.
long Pixels(FT_Pos length) { return (length + 32) >> 6; }

// Why the file at `path` cannot be read at all, or "" when it can: the
// system's reason, which FreeType's own errors do not give. Only a regular
// file is opened: a FIFO would block the reader.
std::string FileProblem(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0)
    return std::strerror(errno);
  if (S_ISDIR(status.st_mode))
    return std::strerror(EISDIR);
  if (!S_ISREG(status.st_mode))
    return "not a regular file";
  if (access(path.c_str(), R_OK) != 0)
    return std::strerror(errno);
  return "";
}

// What a FreeType error says of a file that could be opened.
std::string FontProblem(FT_Error error) {
  switch (error) {
    case FT_Err_Unknown_File_Format:
      return "not a font file";
    case FT_Err_Invalid_File_Format:
      return "a damaged font file";
    default:
      return fmt::format("FreeType error {:#04x}", error);
  }
}

// Opens the face in the font file at `path` and sets it at `pixel_size`.
bool OpenFace(const std::string& path, size_t pixel_size, Library* library,
              Face* face, std::string* err) {
  const std::string problem = FileProblem(path);
  if (!problem.empty()) {
    *err = path + ": cannot read the font: " + problem;
    return false;
  }
  FT_Library opened = nullptr;
  if (const FT_Error error = FT_Init_FreeType(&opened)) {
    *err = path + ": FreeType cannot start: " + FontProblem(error);
    return false;
  }
  library->reset(opened);
  FT_Face loaded = nullptr;
  if (const FT_Error error = FT_New_Face(opened, path.c_str(), 0, &loaded)) {
    *err = path + ": cannot read the font: " + FontProblem(error);
    return false;
  }
  face->reset(loaded);
  if (FT_Set_Pixel_Sizes(loaded, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    *err = fmt::format("{}: the font cannot be set at {} pixels", path,
                       pixel_size);
    return false;
  }
  return true;
}

// Copies a rendered bitmap, grey or black and white, into `glyph` as
// coverage 0 to 255, top row first whichever way FreeType stored it.
void CopyBitmap(const FT_Bitmap& bitmap, Glyph* glyph) {
  glyph->width = bitmap.width;
  glyph->rows = bitmap.rows;
  glyph->coverage.assign(glyph->width * glyph->rows, 0);
  const size_t pitch = static_cast<size_t>(std::abs(bitmap.pitch));
  for (size_t r = 0; r < glyph->rows; ++r) {
    const size_t stored = bitmap.pitch >= 0 ? r : glyph->rows - 1 - r;
    const unsigned char* row = bitmap.buffer + stored * pitch;
    uint8_t* to = glyph->coverage.data() + r * glyph->width;
    for (size_t x = 0; x < glyph->width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        to[x] = row[x];
      else
        to[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    }
  }
}

// Renders the glyph of `c` (grey, antialiased) into `glyph`, and its
// unhinted advance, in 16.16 pixels, into `advance`.
bool RenderGlyph(FT_Face face, char c, Glyph* glyph, FT_Fixed* advance,
                 std::string* err) {
  if (FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) == 0) {
    *err = fmt::format("the font has no glyph for '{}'", c);
    return false;
  }
  if (const FT_Error error =
          FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER)) {
    *err = fmt::format("cannot render '{}': {}", c, FontProblem(error));
    return false;
  }
  const FT_GlyphSlot slot = face->glyph;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
      slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    *err = fmt::format("the glyph of '{}' is not a grey bitmap", c);
    return false;
  }
  CopyBitmap(slot->bitmap, glyph);
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  *advance = slot->linearHoriAdvance;
  return true;
}

// Renders every printable glyph into `font`, and refuses a font whose
// glyphs do not all advance alike. The cell is as wide as 'M' advances.
bool RenderGlyphs(FT_Face face, CellFont* font, std::string* err) {
  FT_Fixed first_advance = 0;
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
    FT_Fixed advance = 0;
    if (!RenderGlyph(face, c, &font->glyphs[c - kFirstGlyph], &advance, err))
      return false;
    if (c == kFirstGlyph)
      first_advance = advance;
    if (advance != first_advance) {
      *err = fmt::format(
          "the font is not monospaced: '{}' and '{}' differ "
          "in width",
          kFirstGlyph, c);
      return false;
    }
    if (c == 'M')
      font->cell_width =
          static_cast<size_t>(std::max(0L, Pixels(face->glyph->advance.x)));
  }
  return true;
}

// Sets the cell's height and baseline from the face's size metrics.
void MeasureLines(FT_Face face, CellFont* font) {
  const FT_Size_Metrics& metrics = face->size->metrics;
  const long ascent = std::max(0L, Pixels(metrics.ascender));
  const long descent = std::max(0L, -Pixels(metrics.descender));
  const long height = std::max(Pixels(metrics.height), ascent + descent);
  font->baseline = static_cast<size_t>(ascent);
  font->cell_height = static_cast<size_t>(std::max(0L, height));
}

}  // namespace

bool LoadCellFont(const std::string& path, size_t pixel_size, CellFont* font,
                  std::string* err) {
  if (pixel_size == 0 || pixel_size > kMaxFontPixels) {
    *err = fmt::format(
        "{}: the font cannot be set at {} pixels: sizes run "
        "from 1 to {}",
        path, pixel_size, kMaxFontPixels);
    return false;
  }
  Library library;
  Face face;
  if (!OpenFace(path, pixel_size, &library, &face, err))
    return false;
  CellFont loaded;
  std::string problem;
  if (!RenderGlyphs(face.get(), &loaded, &problem)) {
    *err = path + ": " + problem;
    return false;
  }
  MeasureLines(face.get(), &loaded);
  if (loaded.cell_width == 0 || loaded.cell_height == 0) {
    *err = fmt::format("{}: at {} pixels the font's cells are empty", path,
                       pixel_size);
    return false;
  }
  *font = std::move(loaded);
  return true;
}

}  // namespace portrait
