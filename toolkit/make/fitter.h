// Pouring the program text into a mask: one picture's codes, made by
// following the mask's runs and the stream's break rules.
#ifndef PORTRAIT_MAKE_FITTER_H_
#define PORTRAIT_MAKE_FITTER_H_

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/figures.h"
#include "drawing/mask.h"
#include "model/stream.h"

namespace portrait {

/// How far a run end may move to meet a break rule, in cells.
constexpr size_t kMaxShift = 8;

/// What fitting one mask gave.
struct Fit {
  std::string codes;      ///< the picture's codes, first to last read
  size_t rows_used = 0;   ///< mask rows the text reached
  size_t cells_left = 0;  ///< mask cells after the end of the text
  /// When the mask is too small: the characters of text left after its last
  /// row (its codes are then those of every row).
  size_t chars_left = 0;
  /// The text fits: the codes hold all of it.
  bool complete = false;
};

/// Fits `stream` into `mask`. The first two rows always hold the two
/// directives, centred on the mask's first two rows; from the third row on
/// each run of the mask takes as much text as it has cells, its end moved by
/// the fewest cells where a break may not fall there, and split by one blank
/// cell where a break must fall inside it; a gap wider than one space code
/// takes several, and a run longer than one text code several, never parted
/// inside an escape (the program writes both its characters from one code).
/// Fails, naming the mask row and column, when the mask is too small for the
/// text (with `chars_left` set), a row is empty, or no run end can be found.
[[nodiscard]] bool FitMask(const Stream& stream, const Mask& mask, Fit* fit,
                           std::string* err);

/// Fits masks to one stream, as FitMask does, with the stream's required
/// breaks found once for every mask.
class StreamFitter {
 public:
  explicit StreamFitter(const Stream& stream);
  /// Fits `mask` as FitMask does.
  [[nodiscard]] bool Fit(const Mask& mask, Fit* fit, std::string* err) const;
  /// Characters of text the stream holds.
  size_t text_size() const { return stream_.chars.size(); }

 private:
  const Stream& stream_;
  std::unique_ptr<size_t[]> next_required_;
};

/// The cells a picture's codes fill, row by row, under `name`: a row break
/// starts the next row, a space code leaves its cells blank and a text code
/// fills its own.
Mask CellsOfCodes(std::string_view codes, const std::string& name);

/// Where the quote that closes the literal falls.
struct ClosingRow {
  size_t row = 0;                ///< its row, from 0
  size_t before = 0;             ///< text characters of the row before it
  size_t after = 0;              ///< text characters of the row after it
  std::vector<size_t> row_text;  ///< text characters of every row
};

/// The figures of a picture whose codes are `codes` and whose first code
/// stands at `first_code`, read over `stream` as the layout loop reads them:
/// the same as the model measures, without laying out the text. `closing`,
/// when given, gets where the literal's closing quote falls.
PictureFigures FiguresOf(const Stream& stream, std::string_view codes,
                         size_t first_code, ClosingRow* closing = nullptr);

/// Fits `stream` into each of `masks`, into the fit of the same index, as
/// FitMask does, with the stream's required breaks found once for all.
/// Goes on past a mask that is too small (its fit has `chars_left` and the
/// codes of all its rows); stops at any other fault. `err` has the first.
[[nodiscard]] bool FitMasks(const Stream& stream, std::span<const Mask> masks,
                            std::span<Fit> fits, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_FITTER_H_
