/*
 * Reads a file whole, tells its kind by its leading bytes and turns it into a mask or a drawing.
 * LoadTextMask refuses images and binary files and leaves the rest to ParseMask. LoadDrawing takes
 * both kinds: images go through DecodeImage and DrawingOfImage, text through ParseMask and
 * DrawingOf. Failures to read, recognise or decode become an InputFailure here, while ParseMask
 * and DrawingOfImage fill in the failure themselves.
 */
#include "images/drawing_file.h"

#include <fmt/core.h>

#include <utility>

#include "drawing/file_kind.h"
#include "drawing/mask.h"
#include "images/image_file.h"
#include "model/file.h"

namespace portrait {

bool LoadTextMask(const std::string& path, Mask* mask, Failure* failure) {
  std::string text, err;
  if (!ReadRegularFile(path, &text, &err, kMaxInputBytes)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  // Sniffed before the control-character test, because a PNG signature holds a control byte too
  // and would otherwise be reported only as a binary file.
  const ImageFormat format = SniffImage(text);
  if (format != ImageFormat::kNone) {
    *failure = InputFailure(fmt::format(
        "{}: a {} image, not a text mask; portrait_forge mask writes the "
        "text mask of an image",
        path, FormatName(format)));
    return false;
  }
  if (HoldsControlCharacters(text)) {
    *failure =
        InputFailure(fmt::format("{}: a binary file, not a text mask", path));
    return false;
  }
  return ParseMask(text, path, mask, failure);
}

bool LoadDrawing(const std::string& path, const ShapeOptions& options,
                 Drawing* drawing, std::string* note, Failure* failure,
                 ShapeFound* found_out) {
  note->clear();
  if (found_out)
    *found_out = ShapeFound{};
  std::string bytes, err;
  if (!ReadRegularFile(path, &bytes, &err, kMaxImageFileBytes)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  if (SniffImage(bytes) == ImageFormat::kNone) {
    // Text under a name like d.PNG is refused before parsing, so an HTML error page saved as an
    // image is not drawn as a mask.
    if (const char* named = FormatNamed(path)) {
      *failure = InputFailure(NamedAsAnImage(bytes, path, named));
      return false;
    }
    Mask mask;
    if (SniffFile(bytes) == FileKind::kOther) {
      *failure = InputFailure(NeitherImageNorMask(bytes, path));
      return false;
    }
    // The read above allowed the larger image limit, so the limit for text has to be applied
    // separately here.
    if (bytes.size() > kMaxInputBytes) {
      *failure = InputFailure(fmt::format(
          "{}: a text mask of more than {} bytes", path, kMaxInputBytes));
      return false;
    }
    if (!ParseMask(bytes, path, &mask, failure))
      return false;
    *drawing = DrawingOf(mask);
    *note = fmt::format("{}: read as a text mask, {} x {} cells", path,
                        mask.rows.size(), mask.Width());
    return true;
  }
  Image image;
  if (!DecodeImage(bytes, path, &image, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  // Its first bytes say its format; the rest is not needed past here.
  const std::string bytes_format = bytes.substr(0, 16);
  // Assigning a new string gives the buffer back, which clear() would usually keep.
  bytes = std::string();
  ShapeFound found;
  if (!DrawingOfImage(image, options, kImageDrawingColumns, drawing, &found,
                      failure))
    return false;
  *note = fmt::format("{}: a {} image, {} x {} pixels, {}", path,
                      FormatName(SniffImage(bytes_format)), image.width,
                      image.height, Describe(found, options));
  if (found_out)
    *found_out = found;
  return true;
}

}  // namespace portrait
