// The bounds of every option that takes a number, in one table that the
// command's checks and the page's both read, and the one reading of such a
// number: the same range, the same refusal in the same words.
#ifndef PORTRAIT_MAKE_OPTION_LIMITS_H_
#define PORTRAIT_MAKE_OPTION_LIMITS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace portrait {

/// How an option's number is written.
enum class NumberKind {
  kWhole,   ///< a whole number in decimal digits alone
  kFinite,  ///< a finite number in decimal: digits, a point, an exponent
};

/// One option's bounds.
struct OptionLimit {
  std::string_view verb;    ///< the verb it belongs to; "" for the shape
                            ///< options every verb that reads images shares
  std::string_view option;  ///< as typed: "--rows"
  NumberKind kind;
  double low;             ///< the least value taken
  double high;            ///< the greatest value taken
  std::string_view unit;  ///< what it counts, as a field would label it:
                          ///< "rows", "columns", "cells", "pixels", or ""
};

/// Every option that takes a number, each verb's and the shape options.
std::span<const OptionLimit> OptionLimits();

/// The limit of `option` for `verb`: the verb's own, else the shape
/// option's. Every option of the table has one; asking for another is a
/// fault of the caller, and throws std::out_of_range.
const OptionLimit& LimitOf(std::string_view verb, std::string_view option);

/// What `limit` takes, for a refusal: "a whole number from 1 to 4999 in
/// decimal" or "a finite number from 0.1 to 10".
std::string Takes(const OptionLimit& limit);

/// Reads `text` as a value of `limit`: decimal digits alone for a whole
/// number (no sign, no space around them, no 0x; leading zeros are not
/// octal), digits with a point or an exponent for a finite one, within the
/// bounds. False, `err` saying "takes ..., not 'TEXT'" (the option's name
/// is its caller's to put before it), for anything else.
[[nodiscard]] bool ReadNumber(const OptionLimit& limit, std::string_view text,
                              double* value, std::string* err);

/// The same for a whole number, as a count.
[[nodiscard]] bool ReadWhole(const OptionLimit& limit, std::string_view text,
                             size_t* value, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_OPTION_LIMITS_H_
