#include "images/drawing_file.h"

#include <fmt/core.h>

#include "drawing/file_kind.h"
#include "drawing/mask.h"
#include "images/image_file.h"
#include "model/file.h"

namespace portrait {

bool LoadTextMask(const std::string& path, Mask* mask, std::string* err) {
  std::string text;
  if (!ReadRegularFile(path, &text, err, kMaxInputBytes))
    return false;
  const ImageFormat format = SniffImage(text);
  if (format != ImageFormat::kNone) {
    *err = fmt::format(
        "{}: a {} image, not a text mask; portrait_forge mask writes the "
        "text mask of an image",
        path, FormatName(format));
    return false;
  }
  if (HoldsControlCharacters(text)) {
    *err = fmt::format("{}: a binary file, not a text mask", path);
    return false;
  }
  return ParseMask(text, path, mask, err);
}

bool LoadDrawing(const std::string& path, const ShapeOptions& options,
                 Drawing* drawing, std::string* note, std::string* err,
                 bool* shapeless, ShapeFound* found_out) {
  note->clear();
  if (found_out)
    *found_out = ShapeFound{};
  if (shapeless)
    *shapeless = false;
  std::string bytes;
  if (!ReadRegularFile(path, &bytes, err, kMaxImageFileBytes))
    return false;
  if (SniffImage(bytes) == ImageFormat::kNone) {
    if (const char* named = FormatNamed(path)) {
      *err = NamedAsAnImage(bytes, path, named);
      return false;
    }
    Mask mask;
    if (SniffFile(bytes) == FileKind::kOther) {
      *err = NeitherImageNorMask(bytes, path);
      return false;
    }
    if (bytes.size() > kMaxInputBytes) {
      *err = fmt::format("{}: a text mask of more than {} bytes", path,
                         kMaxInputBytes);
      return false;
    }
    if (!ParseMask(bytes, path, &mask, err)) {
      // A mask of no filled cell was read: there is nothing to draw, as
      // with an image whose shape fills none.
      if (shapeless)
        *shapeless =
            bytes.find_first_not_of(
                " \r\n", bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0) ==
            std::string::npos;
      return false;
    }
    *drawing = DrawingOf(mask);
    *note = fmt::format("{}: read as a text mask, {} x {} cells", path,
                        mask.rows.size(), mask.Width());
    return true;
  }
  Image image;
  if (!DecodeImage(bytes, path, &image, err))
    return false;
  // Its first bytes say its format; the rest is not needed past here.
  const std::string bytes_format = bytes.substr(0, 16);
  bytes = std::string();
  ShapeFound found;
  if (!DrawingOfImage(image, options, kImageDrawingColumns, drawing, &found,
                      err)) {
    if (shapeless)
      *shapeless = true;
    return false;
  }
  *note = fmt::format("{}: a {} image, {} x {} pixels, {}", path,
                      FormatName(SniffImage(bytes_format)), image.width,
                      image.height, Describe(found, options));
  if (found_out)
    *found_out = found;
  return true;
}

}  // namespace portrait
