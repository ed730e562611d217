// An image's mask at a size the user asks for: what the mask command
// writes, for touching up by hand.
#ifndef PORTRAIT_IMAGES_IMAGE_MASK_H_
#define PORTRAIT_IMAGES_IMAGE_MASK_H_

#include <cstddef>
#include <string>

#include "drawing/image.h"
#include "drawing/mask.h"
#include "drawing/shape.h"
#include "model/failure.h"

namespace portrait {

/// The most cells a mask the mask command writes has along either side.
inline constexpr size_t kMostMaskSide = 2000;

/// The mask of an image and what making it found.
struct ImageMask {
  Mask mask;
  ShapeFound found;      ///< how the shape was found
  double overlap = 100;  ///< the mask against the cells the shape covers
                         ///< to the share asked, in percent
};

/// The mask of `image` at `columns` cells wide, or with `columns` 0 at
/// `rows` rows, the other side following the shape's proportions in cells
/// of `options.font_ratio`. Fails, as a broken rule, when the shape fills no
/// cell, or when the side that follows would pass kMostMaskSide.
[[nodiscard]] bool MaskOfImage(const Image& image, const ShapeOptions& options,
                               size_t columns, size_t rows, ImageMask* made,
                               Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_IMAGES_IMAGE_MASK_H_
