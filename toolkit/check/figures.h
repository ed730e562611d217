// The figures of a source text: its sizes, where its parts stand, and what
// each picture amounts to, as a table for people and as JSON for scripts.
#ifndef PORTRAIT_CHECK_FIGURES_H_
#define PORTRAIT_CHECK_FIGURES_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "check/analysis.h"
#include "model/codes.h"

namespace portrait {

/// The counted figures of one picture, in the order stats shows them.
enum class Figure : size_t {
  kFirstCode,           ///< compacted position of its first code
  kCodesRead,           ///< codes the build reads
  kRowBreaks,           ///< row break codes read
  kSpaceCodes,          ///< space codes read
  kTextCodes,           ///< text codes read
  kRows,                ///< rows printed
  kWidestRow,           ///< widest row, leading spaces included
  kPrinted,             ///< characters printed, without the newline
  kSpaceSlots,          ///< spaces written
  kSlotsOffered,        ///< text slots in the codes read
  kSlotsSpare,          ///< slots left in the last text code
  kRowsContinued,       ///< rows ended with a backslash
  kLongestSpaceRun,     ///< the most spaces one space code writes
  kLongestTextStretch,  ///< the most slots of text codes read in a row
  kCodesAfterSplice,    ///< codes read after the one that splices the call
};
constexpr size_t kFigureCount = 15;

/// How a figure is named: its JSON key and its row in the table.
struct FigureName {
  Figure figure;
  std::string_view key;
  std::string_view label;
};

/// Every counted figure, in order.
std::span<const FigureName> FigureNames();

/// JSON keys of the two figures that are not counts.
constexpr std::string_view kFirstCodesKey = "first_codes";
constexpr std::string_view kRegularKey = "regular";
/// How many codes `first_codes` holds.
constexpr size_t kFirstCodes = 8;

/// What one picture amounts to.
struct PictureFigures {
  std::array<size_t, kFigureCount> counts{};
  std::string first_codes;  ///< its first kFirstCodes codes
  /// It keeps the regular form: a space code first and a text code last, no
  /// two space codes in a row, no row break after a space code or another
  /// row break, and two text codes in a row only after a full one.
  bool regular = false;
  /// How many codes break the regular form; 0 in a regular picture.
  size_t irregular = 0;

  size_t& operator[](Figure f) { return counts[static_cast<size_t>(f)]; }
  size_t operator[](Figure f) const { return counts[static_cast<size_t>(f)]; }
};

/// Counts the figures of one picture from its codes, fed in the order the
/// layout loop takes them.
class FigureCounter {
 public:
  /// A picture whose first code stands at `first_code`.
  explicit FigureCounter(size_t first_code);
  /// A row break; `continued` inside the literal.
  void RowBreak(bool continued);
  /// A space code writing `spaces` spaces.
  void Spaces(char code, size_t spaces);
  /// A text code of `slots` slots that wrote `written` characters;
  /// `splices` when the macro call was spliced in while it wrote them.
  void Text(char code, size_t slots, size_t written, bool splices);
  /// A code outside the alphabet, which writes nothing.
  void Other(char code);
  /// The figures of the codes fed so far.
  PictureFigures Figures() const;

 private:
  void Code(char code);

  PictureFigures f_;
  size_t column_ = 0;     // characters written in the current row
  size_t stretch_ = 0;    // slots of the text codes read in a row
  char last_ = 0;         // the code before
  size_t splice_at_ = 0;  // codes read when the splice was made, 0 if not
  size_t irregular_ = 0;  // codes that break the regular form so far
};

/// The figures of one source text.
struct Figures {
  size_t stored = 0;         ///< characters N holds before compaction
  size_t compacted = 0;      ///< characters after it, the `)` included
  size_t codes_begin = 0;    ///< the preamble is [0, codes_begin)
  size_t caption_begin = 0;  ///< the codes are [codes_begin, caption_begin)
  size_t quote = 0;          ///< the double quote after the caption
  std::array<PictureFigures, kPictures> pictures;
};

/// The figures of the picture the model laid out, starting at `first_code`.
PictureFigures MeasureLayout(size_t first_code, const Layout& layout);

/// Measures the figures of an analysed text.
Figures Measure(const Analysis& analysis);

/// The figures as two tables: the parts of the compacted text, and one
/// column per picture.
std::string FiguresTable(const Figures& figures);

/// The same figures as one JSON object.
std::string FiguresJson(const Figures& figures);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_FIGURES_H_
