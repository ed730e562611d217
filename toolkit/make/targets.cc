/*
 * Tells whether a picture has a target set, and shortens long text for messages.
 */
#include "make/targets.h"

#include "check/analysis.h"

namespace portrait {

bool PictureTargets::Any() const {
  for (const std::optional<size_t>& c : counts)
    if (c)
      return true;
  // Asks whether a value is held, not what it is: regular set to false counts.
  return first_codes || regular;
}

std::string Cut(std::string_view text) {
  return text.size() <= kMostShown
             ? std::string(text)
             : std::string(text.substr(0, kMostShown)) + "...";
}

std::string QuotedCut(std::string_view text) {
  // Cut before quoting, so the dots stand outside the quotes.
  return text.size() <= kMostShown ? Quoted(text)
                                   : Quoted(text.substr(0, kMostShown)) + "...";
}

}  // namespace portrait
