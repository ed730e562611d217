// The figures of a source text: its sizes, where its parts stand, and what
// each picture amounts to, as a table for people and as JSON for scripts.
#ifndef PORTRAIT_FORGE_FIGURES_H_
#define PORTRAIT_FORGE_FIGURES_H_

#include <array>
#include <cstddef>
#include <string>

#include "analysis.h"

namespace portrait {

/// What one picture amounts to.
struct PictureFigures {
  size_t first_code = 0;      ///< compacted position of its first code
  size_t codes_read = 0;      ///< codes the build reads
  size_t row_breaks = 0;      ///< row break codes read
  size_t space_codes = 0;     ///< space codes read
  size_t text_codes = 0;      ///< text codes read
  size_t rows = 0;            ///< rows printed
  size_t widest = 0;          ///< widest row, leading spaces included
  size_t printed = 0;         ///< characters printed, without the newline
  size_t slots_offered = 0;   ///< text slots in the codes read
  size_t slots_spare = 0;     ///< slots left in the last text code
  size_t rows_continued = 0;  ///< rows ended with a backslash
};

/// The figures of one source text.
struct Figures {
  size_t stored = 0;         ///< characters N holds before compaction
  size_t compacted = 0;      ///< characters after it, the `)` included
  size_t codes_begin = 0;    ///< the preamble is [0, codes_begin)
  size_t caption_begin = 0;  ///< the codes are [codes_begin, caption_begin)
  size_t quote = 0;          ///< the double quote after the caption
  std::array<PictureFigures, 3> pictures;
};

/// Measures the figures of an analysed text.
Figures Measure(const Analysis& analysis);

/// The figures as two tables: the parts of the compacted text, and one
/// column per picture.
std::string FiguresTable(const Figures& figures);

/// The same figures as one JSON object.
std::string FiguresJson(const Figures& figures);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_FIGURES_H_
