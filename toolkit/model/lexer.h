// A preprocessing-token lexer, just enough of C and C++ to tell where white
// space may, must or must not fall in the program text outside the literal.
#ifndef PORTRAIT_MODEL_LEXER_H_
#define PORTRAIT_MODEL_LEXER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace portrait {

/// One preprocessing token: its offsets in the lexed text.
struct Token {
  size_t begin = 0;
  size_t end = 0;
};

/// Splits `text` into preprocessing tokens, skipping white space. The rules
/// are the union of those of C and C++11 that can join characters into one
/// token: identifiers, pp-numbers, character and string literals (with
/// encoding prefixes and C++11 suffixes), and punctuators by longest match,
/// digraphs included. Returns false with a message on an unterminated
/// literal.
[[nodiscard]] bool Lex(std::string_view text, std::vector<Token>* tokens,
                       std::string* err);

/// The tokens of a text as their spellings, and the offset of each.
struct Spelled {
  std::vector<std::string_view> words;
  std::vector<size_t> at;
};

/// Lexes `text` into `out`, each offset counted from `base`. Returns false
/// with a message as Lex does.
[[nodiscard]] bool Spell(std::string_view text, size_t base, Spelled* out,
                         std::string* err);

/// True when the tokens `a` and `b` written side by side would not read back
/// as the same two tokens (`int`+`main`, `+`+`+`, `"x"`+`q`, `/`+`*`): white
/// space must stand between them.
bool MustSeparate(std::string_view a, std::string_view b);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_LEXER_H_
