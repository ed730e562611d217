// Reading the base a source is made from.
#include "make/base.h"

#include <utility>

#include "make/forge.h"

namespace portrait {

bool ReadBase(std::string_view text, BaseCheck check, Base* base,
              BaseReadFailure* fault) {
  Base read;
  if (!ReadSource(text, &read.source, &fault->diagnostic)) {
    fault->placed = true;
    return false;
  }
  std::string err;
  if (!ReadCaption(text, read.source, &read.caption, &err)) {
    *fault = BaseReadFailure{InputFailure(std::move(err)), false};
    return false;
  }
  if (check == BaseCheck::kForging &&
      !CheckBase(read, &fault->diagnostic)) {
    fault->placed = true;
    return false;
  }
  *base = std::move(read);
  return true;
}

}  // namespace portrait
