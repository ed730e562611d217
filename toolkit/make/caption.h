// A caption given by the user, as --caption and the web page take it: what
// it may hold, and its words.
#ifndef PORTRAIT_MAKE_CAPTION_H_
#define PORTRAIT_MAKE_CAPTION_H_

#include <string>
#include <vector>

namespace portrait {

/// Why `text` cannot be the caption, in the words of --caption's message;
/// empty when it can: words of the characters 33 to 126 apart by spaces,
/// without a double quote, a backslash or two question marks side by side.
std::string CaptionRefusal(const std::string& text);

/// The words of a caption given as one text, apart by spaces.
std::vector<std::string> CaptionWords(const std::string& text);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_CAPTION_H_
