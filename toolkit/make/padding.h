// The spare codes after picture 3: never read, they lengthen the text to
// the length the pictures' sizes need, and look like the codes before them.
#ifndef PORTRAIT_MAKE_PADDING_H_
#define PORTRAIT_MAKE_PADDING_H_

#include <array>
#include <cstddef>
#include <string>

#include "model/codes.h"

namespace portrait {

/// `count` spare codes to follow `codes`, the three pictures' codes. Up to
/// kMinSpareCodes they are kSpareCode alone; past that, the pictures' codes
/// over again, as though the codes went on, with kSpareCode changed and no
/// two question marks side by side, and then kMinSpareCodes of kSpareCode,
/// after which a reader of a printed text finds the caption.
std::string Padding(size_t count,
                    const std::array<std::string, kPictures>& codes);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_PADDING_H_
