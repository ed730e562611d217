// The base a source is made from: the directives, the declaration and main
// of a source or printed text, and the words of its caption.
#ifndef PORTRAIT_MAKE_BASE_H_
#define PORTRAIT_MAKE_BASE_H_

#include <string>
#include <string_view>
#include <vector>

#include "model/failure.h"
#include "model/location.h"
#include "model/source.h"

namespace portrait {

/// A source and its caption.
struct Base {
  Source source;
  std::vector<std::string> caption;
};

/// How far a base is vouched for once read.
enum class BaseCheck {
  kRead,     ///< read only: the source's parts and its caption
  kForging,  ///< also fit to forge from (CheckBase)
};

/// Reads `text` into `base` as `check` asks. On failure `failure` says why,
/// as bad input: at its place in the text, or, for the caption, about the
/// text as a whole (no place); `base` is left as it was.
[[nodiscard]] bool ReadBase(std::string_view text, BaseCheck check, Base* base,
                            Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_BASE_H_
