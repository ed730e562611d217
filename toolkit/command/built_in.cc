// Choosing between an input near and the built-in one.
#include "command/built_in.h"

#include <sys/stat.h>

namespace portrait {

std::string BuiltInName(std::string_view file) {
  return std::string(file) + " (built in)";
}

std::string NearOrBuiltIn(const std::string& given, const std::string& near) {
  if (!given.empty())
    return given;
  struct stat st;
  return stat(near.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? near : "";
}

}  // namespace portrait
