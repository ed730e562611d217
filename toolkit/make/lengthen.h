// Lengthening the text from its fixed point: padded with spare codes until
// the pictures have the size asked, fill the program's buffer, or reach the
// last row of a picture whose size the targets set.
#ifndef PORTRAIT_MAKE_LENGTHEN_H_
#define PORTRAIT_MAKE_LENGTHEN_H_

#include <array>
#include <cstddef>
#include <string>

#include "check/figures.h"
#include "make/fixed_point.h"
#include "model/codes.h"

namespace portrait {

/// The size asked of the pictures: the tallest's rows or the widest's
/// width, and what the pictures of a trial have of it.
struct SizeAim {
  const char* option;  ///< how the user asks for it
  Figure figure;       ///< the figure it reads
  size_t wanted = 0;   ///< the size asked
  /// The largest of the three pictures' figures.
  size_t Of(const Trial& trial) const;
  /// Which picture has it.
  size_t Which(const Trial& trial) const;
  /// What it counts.
  const char* Unit() const;
};

/// Pads the text from the fixed point `total` (whose pictures are `trial`)
/// until the pictures have the size `aim` asks: the fewest code characters
/// at which they reach it. Fails, saying the nearest size that can be
/// reached, when the text is too long for a smaller one, the buffer too
/// small for a larger one, or no length of the text gives that size.
[[nodiscard]] bool PadToSize(FixedPoint* point, const SizeAim& aim,
                             size_t* total,
                             std::array<size_t, kPictures>* probe, Trial* trial,
                             std::string* err);

/// Pads the text from the fixed point `total` (whose pictures, measured,
/// are `trial`) to about the most code characters at which the pictures,
/// sized afresh, still print within the buffer: within a 64th of the text.
/// The fixed point found again from there may need a little more text;
/// should it then print past the buffer, the padding backs off by halves of
/// what it added.
[[nodiscard]] bool PadToBuffer(FixedPoint* point, size_t* total,
                               std::array<size_t, kPictures>* probe,
                               Trial* trial, size_t* rounds, std::string* err);

/// Pads the text from the fixed point `total` until it reaches the last row
/// of a picture whose size the targets set: the fewest code characters at
/// which one of them is filled, so that none is holed where the one text
/// can fill it. The others keep what cells the text leaves them.
[[nodiscard]] bool PadToTargets(
    FixedPoint* point, const std::array<PictureDrawing, kPictures>& pictures,
    size_t* total, std::array<size_t, kPictures>* probe, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_LENGTHEN_H_
