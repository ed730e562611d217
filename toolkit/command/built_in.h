// The source text and the three drawings the toolkit was built with: what
// the forge starts from when it is given none and none is near, so that an
// installed toolkit works from any directory.
#ifndef PORTRAIT_COMMAND_BUILT_IN_H_
#define PORTRAIT_COMMAND_BUILT_IN_H_

#include <array>
#include <string>
#include <string_view>

#include "model/codes.h"

namespace portrait {

/// The checked-in source and drawings, as the build found them.
struct BuiltIn {
  std::string_view source;  ///< source/portrait.c
  std::array<std::string_view, kPictures>
      drawings;  ///< pictures 1 to 3, as masks
};

/// The inputs built into the toolkit.
const BuiltIn& BuiltInInputs();

/// The name a built-in input goes by in messages: "portrait.c (built in)".
std::string BuiltInName(std::string_view file);

/// The input the forge takes for `given`, the path an option gave (empty
/// when none): `given`, else `near` when there is a file there (the
/// repository's own, from its root), else empty: the built-in one.
std::string NearOrBuiltIn(const std::string& given, const std::string& near);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_BUILT_IN_H_
