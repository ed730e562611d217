// The report of the targets a source's figures miss.
#ifndef PORTRAIT_MAKE_TARGET_REPORT_H_
#define PORTRAIT_MAKE_TARGET_REPORT_H_

#include <string>
#include <vector>

#include "check/figures.h"
#include "make/targets.h"

namespace portrait {

/// One target that the figures miss.
struct Miss {
  std::string target;  ///< e.g. "picture 2 (c++98) rows"
  std::string wanted;
  std::string got;
};

/// The targets that `figures` misses, in the order stats prints them.
std::vector<Miss> Missed(const Targets& targets, const Figures& figures);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_TARGET_REPORT_H_
