// Reading the base a source is made from.
#include "make/base.h"

#include <utility>

#include "make/forge.h"

namespace portrait {

bool ReadBase(std::string_view text, BaseCheck check, Base* base,
              Failure* failure) {
  Base read;
  if (!ReadSource(text, &read.source, failure))
    return false;
  std::string err;
  // Needs the source read above. It reports only a string, which is wrapped here; the other steps
  // fill `failure` themselves.
  if (!ReadCaption(text, read.source, &read.caption, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  // Runs last, since it judges source and caption together.
  if (check == BaseCheck::kForging && !CheckBase(read, failure))
    return false;
  *base = std::move(read);
  return true;
}

}  // namespace portrait
