#include "make/targets.h"

namespace portrait {

bool PictureTargets::Any() const {
  for (const std::optional<size_t>& c : counts)
    if (c)
      return true;
  return first_codes || regular;
}

}  // namespace portrait
