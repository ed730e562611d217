// The pictures of a preview: what each build prints, under its dialect's
// name, with the drawing it was made from scaled behind it when given.
#ifndef PORTRAIT_IMAGES_PREVIEW_PICTURES_H_
#define PORTRAIT_IMAGES_PREVIEW_PICTURES_H_

#include <array>
#include <string>
#include <vector>

#include "drawing/shape.h"
#include "images/preview.h"
#include "model/codes.h"
#include "model/failure.h"

namespace portrait {

/// The three pictures of a preview of `printed` (each build's text, puts'
/// newline included), titled by their dialects in capitals. With `drawings`
/// (none, or one file for each picture, as LoadDrawing reads them under
/// `shapes`, one for each) each drawing is laid where the forge put it under
/// its picture's cells (DrawingUnder). Fails with the drawing named, of the
/// kind LoadDrawing gives, when one cannot be read; `pictures` is then left as
/// it was.
[[nodiscard]] bool PreviewPictures(
    const std::array<std::string, kPictures>& printed,
    const std::vector<std::string>& drawings,
    const std::vector<ShapeOptions>& shapes,
    std::vector<PreviewPicture>* pictures, Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_PREVIEW_PICTURES_H_
