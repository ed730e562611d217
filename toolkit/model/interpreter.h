// A byte-exact model of the program's layout loop: picture codes in,
// printed text out.
#ifndef PORTRAIT_MODEL_INTERPRETER_H_
#define PORTRAIT_MODEL_INTERPRETER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "model/codes.h"

namespace portrait {

/// The text side of the layout loop: copies the compacted text, counting
/// double quotes, starting the text again at the third, escaping the fourth
/// to the seventh and splicing in the macro call at the seventh.
class TextCursor {
 public:
  explicit TextCursor(const std::string& compacted) : store_(compacted) {}

  /// True when the text is used up.
  bool AtEnd() const { return y_ >= store_.size(); }
  /// Double quotes met so far.
  int quotes() const { return quotes_; }
  /// The code at `pos` of the array now, the splice included: codes are
  /// read from the same array as the text. False past the array's end, a
  /// bound of its own beside the layout loop's.
  [[nodiscard]] bool Code(size_t pos, int* code) const {
    if (pos >= store_.size())
      return false;
    *code = static_cast<signed char>(store_[pos]);
    return true;
  }
  /// Appends the next character to `out`, or \ and " for an escaped quote;
  /// `slots` gets the text slots that took (1 or 2). Fails where the
  /// program would misbehave: no room for the splice, too many quotes.
  [[nodiscard]] bool Copy(std::string* out, int* slots, std::string* err);
  /// Appends the characters before the next double quote, at most `most`
  /// of them, one slot each, as Copy would one by one; returns how many.
  size_t CopyPlain(std::string* out, size_t most);
  /// Steps back one character, so that it is copied again. Fails at the
  /// start of the text.
  [[nodiscard]] bool StepBack(std::string* err);

 private:
  std::string store_;  // the array as the program sees it
  size_t y_ = 0;
  int quotes_ = 0;
};

/// Figures of one run of the layout loop.
struct LayoutStats {
  size_t codes_read = 0;      ///< codes taken from the code cursor
  size_t row_breaks = 0;      ///< row break codes
  size_t space_codes = 0;     ///< space codes
  size_t text_codes = 0;      ///< text codes
  size_t text_slots = 0;      ///< slots offered by the text codes read
  size_t spare_slots = 0;     ///< slots left unused in the last text code
  size_t rows_continued = 0;  ///< row breaks made inside the literal
};

/// One code as the layout loop took it, for placing faults on the code that
/// caused them.
struct Step {
  size_t code = 0;       ///< position of the code in the compacted text
  char value = 0;        ///< the code as it was read
  size_t out_begin = 0;  ///< what it wrote: text[out_begin, out_end)
  size_t out_end = 0;
  int quotes = 0;     ///< double quotes met before it
  char replaced = 0;  ///< a continued row break: what the backslash replaced
};

/// What one build prints, before the newline that puts adds.
struct Layout {
  std::string text;
  LayoutStats stats;
  std::vector<Step> steps;  ///< every code read, in order
  int final_quotes = 0;     ///< double quotes met when the loop ended
  /// The text passed kOutputLimit, and the layout stopped at the code that
  /// took it past: the program would overrun its buffer.
  bool over_limit = false;
};

/// Runs the layout loop over `compacted` (the text after compaction, ending
/// with `)`), reading codes from position `start`, exactly as the program
/// does. Returns false with a message where the program would misbehave:
/// codes that run past the end of the text, a continuation at the very start
/// of the text, or a splice with no room before it. The output limit is not
/// checked here, but the layout stops at the first code that takes the text
/// past kOutputLimit, setting `over_limit`. On failure the
/// steps taken so far, the failing one last, stay in `layout`.
[[nodiscard]] bool RunLayout(const std::string& compacted, size_t start,
                             Layout* layout, std::string* err);

/// Number of rows of `text` and the width of its widest row.
size_t CountRows(const std::string& text);
size_t WidestRow(const std::string& text);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_INTERPRETER_H_
