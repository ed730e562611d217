// Reading a drawing from a file: a text mask, or a PNG or JPEG image, told
// apart by the file's first bytes.
#ifndef PORTRAIT_IMAGES_DRAWING_FILE_H_
#define PORTRAIT_IMAGES_DRAWING_FILE_H_

#include <cstddef>
#include <string>

#include "drawing/drawing.h"
#include "drawing/mask.h"
#include "drawing/shape.h"
#include "model/failure.h"

namespace portrait {

/// The longest side of a drawing made of an image, in cells: larger images
/// are scaled down to it as they are read, keeping far more detail than
/// any picture the program prints can show.
inline constexpr size_t kImageDrawingColumns = 1024;

/// Reads the drawing in the file at `path`: a text mask cell for cell, or
/// an image as `options` say. `note` gets how it was read, e.g. "in.png: a
/// PNG image, 640 x 480 pixels, a dark shape on a light ground, threshold
/// 87 of 255 in linear light (otsu)" or "m.txt: read as a text mask, 38 x
/// 108 cells". A file that is neither (control characters in its first
/// bytes, or an image of another format) is refused, and so is a file whose
/// name says it is an image (`.png`, `.jpg`, ...) when its first bytes are
/// not one: all bad input. An image read whose shape fills no cell, or a
/// mask of no filled cell, leaves nothing to draw: a broken rule. `found`,
/// when given, gets what reading an image found (left as ShapeFound{} for a
/// mask).
[[nodiscard]] bool LoadDrawing(const std::string& path,
                               const ShapeOptions& options, Drawing* drawing,
                               std::string* note, Failure* failure,
                               ShapeFound* found = nullptr);

/// Reads the text mask in the file at `path`, cell for cell. A PNG or JPEG
/// image, or any other file with control characters in its first bytes, is
/// refused as what it is; a mask of no filled cell, as ParseMask says.
[[nodiscard]] bool LoadTextMask(const std::string& path, Mask* mask,
                                Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_DRAWING_FILE_H_
