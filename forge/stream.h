// The characters the layout loop copies, in order, when no picture breaks
// them, and where a picture may, must or must not break them.
#ifndef PORTRAIT_FORGE_STREAM_H_
#define PORTRAIT_FORGE_STREAM_H_

#include <cstddef>
#include <string>
#include <vector>

#include "source.h"

namespace portrait {

/// What may stand after the first p characters of the stream.
enum class Place {
  kForbidden,  ///< inside a token, or between the two halves of \"
  kSpaceOnly,  ///< in the literal right after a double quote: no row break
  kAllowed,    ///< a space run or a row break may stand here
  kRequired,   ///< a space run or a row break must stand here
};

/// The stream of one program text.
struct Stream {
  std::string chars;            ///< every character the text runs write
  std::vector<Place> after;     ///< after[p], for p = 0 .. chars.size()
  std::vector<bool> continued;  ///< a row break at p continues the literal
  size_t include_length = 0;    ///< characters of the first row
  size_t define_word = 0;       ///< `#define`, the start of the second row
  size_t define_rest = 0;       ///< the rest of the second row
  size_t head = 0;              ///< where the third row starts
  size_t closing_quote = 0;     ///< position just after the literal closes
};

/// Builds the stream of `compacted`, whose preamble and main are spelled out
/// with their spaces in `parts` (include_line, define_line, declaration and
/// main_text). Fails when the text does not have the form of the program:
/// the wrong number of double quotes, or parts that do not match the text.
bool BuildStream(const std::string& compacted, const Source& parts,
                 Stream* stream, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_STREAM_H_
