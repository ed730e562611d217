// The characters the layout loop copies, in order, when no picture breaks
// them, and where a picture may, must or must not break them.
#ifndef PORTRAIT_MODEL_STREAM_H_
#define PORTRAIT_MODEL_STREAM_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "model/codes.h"
#include "model/probe.h"
#include "model/source.h"

namespace portrait {

/// What may stand after the first p characters of the stream, from the
/// least to the most a break there is asked for. One byte each, as the
/// stream holds one for every character.
enum class Place : unsigned char {
  kForbidden,  ///< inside a token, or between the two halves of \"
  kSpaceOnly,  ///< in the literal right after a double quote: no row break
  kAllowed,    ///< a space run or a row break may stand here
  kRequired,   ///< a space run or a row break must stand here
};

/// The stream of one program text.
struct Stream {
  std::string chars;            ///< every character the text runs write
  std::vector<Place> after;     ///< after[p], for p = 0 .. chars.size()
  std::vector<char> continued;  ///< a row break at p continues the literal
  size_t include_length = 0;    ///< characters of the first row
  size_t define_word = 0;       ///< `#define`, the start of the second row
  size_t define_rest = 0;       ///< the rest of the second row
  size_t head = 0;              ///< where the third row starts
  size_t closing_quote = 0;     ///< position just after the literal closes
};

/// One token of the program text outside the literal, as the stream holds
/// it: without spaces, and what may stand after it.
struct MarkedToken {
  std::string packed;  ///< its characters without spaces
  int probe = -1;      ///< 0, 1 or 2 when it is that probe value, else -1
  Place after = Place::kAllowed;  ///< between it and the next token
};

/// The parts of a program text outside the literal, lexed and marked once:
/// the directives, the declaration and the macro call around main. Only the
/// probe values in main change from one text of the forge to the next, and
/// a decimal number meets its neighbours the same way whatever its digits,
/// so the marks hold for any probe values.
struct StreamParts {
  size_t include_length = 0;  ///< the first row without spaces
  size_t define_word = 0;     ///< `#define`
  size_t define_rest = 0;     ///< the rest of the second row without spaces
  std::string head;           ///< the two directive rows without spaces
  std::vector<MarkedToken> declaration;   ///< `char`, `*`, ... `=`
  std::vector<MarkedToken> call;          ///< `q`, `(`, `,`, main, `)`
  Place after_literal = Place::kAllowed;  ///< between the literal and `q`
};

/// Lexes and marks the parts of `parts` (include_line, define_line,
/// declaration and main_text). The tokens of main at the offsets of `probe`
/// stand for the probe values; with no probe, main is taken as written.
/// Fails when a part cannot be lexed or the #define line has no space.
[[nodiscard]] bool PrepareStream(const Source& parts, const ProbeSite* probe,
                                 StreamParts* prepared, std::string* err);

/// Builds the stream of `compacted` with the prepared parts, the probe
/// tokens spelled with `probe`'s values. Fails when the text does not have
/// the form of the program: the wrong number of double quotes, or parts
/// that do not match the text.
[[nodiscard]] bool BuildStream(const std::string& compacted,
                               const StreamParts& prepared,
                               const std::array<size_t, kPictures>& probe,
                               Stream* stream, std::string* err);

/// The code the forge fits its texts with before it knows their codes: the
/// codes' characters never change where a picture may break, only their
/// number does.
constexpr char kStandInCode = '~';

/// Streams for the texts of one forge run, which differ only in the number
/// of stand-in codes and in the probe values. The text cursor writes one of
/// them; the others are made from it, the stand-ins stretched and the probe
/// digits written anew, for as long as the probe values keep their digit
/// counts.
struct StreamMaker {
  StreamParts parts;                      ///< the marks outside the literal
  Stream kept;                            ///< the stream the cursor wrote last
  size_t codes_at = 0;                    ///< where its stand-ins start
  size_t codes = 0;                       ///< how many it holds
  std::array<size_t, kPictures> probe{};  ///< the probe values it holds
  std::array<size_t, kPictures> probe_at{};  ///< where their digits start in it
  bool has_kept = false;  ///< whether `kept` may be stretched
};

/// The stream of `compacted`, a text whose codes are `codes` stand-ins
/// (kStandInCode) and whose probe holds `probe`, made with `maker`, whose
/// parts are prepared. The same as BuildStream with maker->parts.
[[nodiscard]] bool MakeStream(const std::string& compacted, size_t codes,
                              const std::array<size_t, kPictures>& probe,
                              StreamMaker* maker, Stream* stream,
                              std::string* err);

/// The number of decimal digits of each of the probe values `values`.
std::array<size_t, kPictures> DigitCounts(
    const std::array<size_t, kPictures>& values);

/// Builds the stream of `compacted`, whose preamble and main are spelled out
/// with their spaces in `parts` (include_line, define_line, declaration and
/// main_text): PrepareStream and BuildStream for main as written.
[[nodiscard]] bool BuildStream(const std::string& compacted,
                               const Source& parts, Stream* stream,
                               std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_STREAM_H_
