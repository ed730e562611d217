// Reading a portrait source text as a compiler sees it: the two directives,
// the declaration, the literal of N and the macro call around main.
#ifndef PORTRAIT_MODEL_SOURCE_H_
#define PORTRAIT_MODEL_SOURCE_H_

#include <string>
#include <string_view>
#include <vector>

#include "model/location.h"

namespace portrait {

/// The parts of a source text.
struct Source {
  std::string include_line;  ///< first line, `#include<stdio.h>`
  std::string define_line;   ///< second line, the definition of `q`
  std::string declaration;   ///< `char *y,...,N[]=`, up to the literal
  std::string literal;       ///< content of N's literal, escapes undone
  std::string main_raw;      ///< the macro argument as written
  std::string main_text;     ///< the argument stringized: single spaces

  // Where the parts stand in the text read, as byte offsets.
  size_t text_begin = 0;           ///< after a byte order mark, if any
  size_t include_at = 0;           ///< start of the first line
  size_t define_at = 0;            ///< start of the second line
  size_t declaration_at = 0;       ///< start of the declaration
  size_t open_quote = 0;           ///< the quote that opens the literal
  size_t close_quote = 0;          ///< the quote that closes it
  size_t main_begin = 0;           ///< start of the macro argument
  size_t close_paren = 0;          ///< the ) that ends the macro call
  std::vector<size_t> literal_at;  ///< where each literal character comes from
  std::vector<size_t> main_at;  ///< where each main_text character comes from

  /// The text N holds before compaction.
  std::string Stored() const { return literal + main_text; }
  /// Where each character of Stored() comes from.
  std::vector<size_t> StoredAt() const;
};

/// Reads `text` (LF or CR LF line ends) as a compiler does: the literal's
/// escapes decoded and its backslash-newlines removed, the macro argument
/// stringized. On failure returns false, with the place and what was found
/// there in `err`.
[[nodiscard]] bool ReadSource(std::string_view text, Source* source,
                              Failure* failure);

/// Returns `raw` as the preprocessor stringizes a macro argument that holds
/// no literals with spaces: white space trimmed, inner runs made one space.
std::string Stringize(std::string_view raw);

/// Stringize, and in `at` the offset in `raw` each character comes from (a
/// space: the start of the white space it stands for).
std::string Stringize(std::string_view raw, std::vector<size_t>* at);

/// The text at the start of the literal that repeats the program's first
/// lines: include, define and declaration, three spaces apart, ending with
/// the double quote that opens the literal.
std::string StoredPreamble(const Source& source);

/// Splits what follows the preamble in the literal: the one run of picture
/// codes and the words of the caption. Fails when the literal does not start
/// with the preamble or holds no caption.
[[nodiscard]] bool SplitLiteral(const Source& source, std::string* codes,
                                std::vector<std::string>* caption,
                                std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_SOURCE_H_
