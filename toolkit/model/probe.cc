/*
 * Matches the probe in main's text token by token, and rebuilds that text with other values.
 * FindProbe records offsets into the text it was given and WithProbeValues cuts at them, so both
 * need the same text. ParseDialect compares against DialectName, which keeps the spellings in one
 * place.
 */
#include "model/probe.h"

#include <vector>

#include "model/lexer.h"

namespace portrait {

const char* DialectName(Dialect dialect) {
  switch (dialect) {
    case Dialect::kC:
      return "c";
    case Dialect::kCxx98:
      return "c++98";
    case Dialect::kCxx11:
      return "c++11";
  }
  return "?";
}

bool ParseDialect(std::string_view name, Dialect* dialect) {
  for (Dialect d : kDialects) {
    if (name == DialectName(d)) {
      *dialect = d;
      return true;
    }
  }
  return false;
}

bool FindProbe(std::string_view main_text, ProbeSite* site, std::string* err) {
  std::vector<Token> tokens;
  if (!Lex(main_text, &tokens, err))
    return false;
  // The probe's tokens; "#" marks a decimal value to read.
  const std::vector<std::string_view> form = {"sizeof", "(", "'y'", ")", ">",
                                              "1",      "?", "#",   ":", "*",
                                              "d",      "?", "#",   ":", "#"};
  for (size_t t = 0; t + form.size() <= tokens.size(); ++t) {
    size_t slot = 0;
    bool match = true;
    for (size_t f = 0; f < form.size() && match; ++f) {
      const Token& tok = tokens[t + f];
      const std::string_view spelled =
          main_text.substr(tok.begin, tok.end - tok.begin);
      if (form[f] != "#") {
        match = spelled == form[f];
        continue;
      }
      size_t value = 0;
      for (char c : spelled) {
        // The limit is tested before each digit is added, so value reaches at most 1000000009 and
        // cannot overflow.
        if (c < '0' || c > '9' || value > 100000000) {
          match = false;
          break;
        }
        value = value * 10 + (c - '0');
      }
      // In C a leading zero makes 077 octal, so it is refused; a lone 0 passes.
      match = match && (spelled.size() == 1 || spelled[0] != '0');
      // Written before the whole form has matched, so site is meaningful only when true is
      // returned.
      site->offset[slot] = tok.begin;
      site->length[slot] = spelled.size();
      site->value[slot] = value;
      ++slot;
    }
    if (match)
      return true;
  }
  *err =
      "the text of main holds no probe sizeof('y')>1?A:*d?B:C with "
      "decimal values";
  return false;
}

std::string WithProbeValues(std::string_view main_text, const ProbeSite& site,
                            const std::array<size_t, kPictures>& values) {
  std::string out;
  size_t from = 0;
  for (size_t k = 0; k < 3; ++k) {
    out += main_text.substr(from, site.offset[k] - from);
    out += std::to_string(values[k]);
    // Offsets count in the old text: 77 at offset 16 moves from to 18, whatever the length of its
    // replacement.
    from = site.offset[k] + site.length[k];
  }
  out += main_text.substr(from);
  return out;
}

}  // namespace portrait
