// Saying where two texts that should be equal first differ.
#ifndef PORTRAIT_MODEL_DIFFERENCE_H_
#define PORTRAIT_MODEL_DIFFERENCE_H_

#include <string>
#include <string_view>

namespace portrait {

/// Shows `text` with CR, LF, tab and other control bytes made visible as
/// \r, \n, \t and \xHH, and backslashes and double quotes escaped, as in a
/// C string.
std::string Visible(std::string_view text);

/// Empty when `a` and `b` are equal. Otherwise the first differing row and
/// column, and that row of each side with its line end made visible, e.g.
///   first difference at row 3, column 7:
///     expected: "ab\"cd\r\n"
///     actual:   "ab\"ce\n"
std::string FirstDifference(std::string_view a, std::string_view b,
                            std::string_view a_name = "expected",
                            std::string_view b_name = "actual");

}  // namespace portrait

#endif  // PORTRAIT_MODEL_DIFFERENCE_H_
