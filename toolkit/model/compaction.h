// Squeezing the spaces out of the text store, as the program does first.
#ifndef PORTRAIT_MODEL_COMPACTION_H_
#define PORTRAIT_MODEL_COMPACTION_H_

#include <string>
#include <string_view>

namespace portrait {

/// Returns every non-space character of `stored` in order, followed by `)`:
/// the text the program works on after its first loop.
std::string Compact(std::string_view stored);

/// Returns `text` without its space characters (32); nothing else is removed.
std::string RemoveSpaces(std::string_view text);

/// Returns `text` without any white space, as C and C++ define it.
std::string RemoveWhiteSpace(std::string_view text);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_COMPACTION_H_
