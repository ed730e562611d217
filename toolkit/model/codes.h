// The facts of the program that every part of the toolkit shares: the code
// alphabet, the quote-count phases of the layout loop, the output buffer's
// limit, and what C and C++ take for white space.
#ifndef PORTRAIT_MODEL_CODES_H_
#define PORTRAIT_MODEL_CODES_H_

#include <cstddef>

namespace portrait {

/// The number of pictures, one per dialect.
constexpr size_t kPictures = 3;

/// The row break code, `!`.
constexpr int kRowBreakCode = 33;
/// A space code writes its value less this many spaces.
constexpr int kSpaceBase = 34;
/// A text code copies its value less this many characters.
constexpr int kTextBase = 92;
/// The smallest and largest space codes, `#` and `[`.
constexpr int kFirstSpaceCode = kSpaceBase + 1;
constexpr int kLastSpaceCode = kTextBase - 1;
/// The smallest and largest text codes, `]` and `~`.
constexpr int kFirstTextCode = kTextBase + 1;
constexpr int kLastTextCode = 126;
/// The longest space run and the longest text run one code writes.
constexpr size_t kMaxSpaceRun = kLastSpaceCode - kSpaceBase;  // 57
constexpr size_t kMaxTextRun = kLastTextCode - kTextBase;     // 34
/// The code that fills the room after the last picture; it is never read.
constexpr char kSpareCode = 'z';
/// Spare codes always left after the last picture.
constexpr size_t kMinSpareCodes = 2;

/// The characters the stored text may hold: 32 to 126.
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;

/// Quote-count phases of the layout loop: the quote that opens the literal
/// (the text starts again), the one after the caption (the macro-call
/// splice), and the spliced one that closes the literal. Between the first
/// and the last, rows are continued and quotes escaped.
constexpr int kOpeningQuote = 3;
constexpr int kSpliceQuote = 7;
constexpr int kClosingQuote = 8;

/// The largest text the program's output buffer holds before its terminator.
constexpr size_t kOutputLimit = 9998;

/// True for a row break code.
constexpr bool IsRowBreakCode(int code) { return code == kRowBreakCode; }
/// True for a space code, `#` to `[`.
constexpr bool IsSpaceCode(int code) {
  return code >= kFirstSpaceCode && code <= kLastSpaceCode;
}
/// True for a text code, `]` to `~`.
constexpr bool IsTextCode(int code) {
  return code >= kFirstTextCode && code <= kLastTextCode;
}
/// True for a character the stored text may hold.
constexpr bool IsPrintable(char c) {
  return static_cast<unsigned char>(c) >= kFirstPrintable &&
         static_cast<unsigned char>(c) <= kLastPrintable;
}
/// True while the text cursor is inside the literal: rows are continued.
constexpr bool InLiteral(int quotes) {
  return quotes >= kOpeningQuote && quotes < kClosingQuote;
}
/// True for a quote that the loop writes escaped, as `\"`.
constexpr bool IsEscapedQuote(int quotes) {
  return quotes > kOpeningQuote && quotes < kClosingQuote;
}

/// White space as C and C++ define it: space, tab, newline, vertical tab,
/// form feed and carriage return.
constexpr bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace portrait

#endif  // PORTRAIT_MODEL_CODES_H_
