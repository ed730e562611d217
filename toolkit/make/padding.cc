#include "make/padding.h"

#include "model/codes.h"

namespace portrait {

namespace {

// What a code becomes in the padding: the spare code, which marks the
// padding's end, is the text code one slot shorter.
char PaddingCode(char code) {
  return code == kSpareCode ? kSpareCode - 1 : code;
}

}  // namespace

std::string Padding(size_t count,
                    const std::array<std::string, kPictures>& codes) {
  const std::string spare(kMinSpareCodes, kSpareCode);
  const std::string all = codes[0] + codes[1] + codes[2];
  if (count <= kMinSpareCodes || all.empty())
    return std::string(count, kSpareCode);
  std::string padding;
  padding.reserve(count);
  // The last code of picture 3 stands before the padding.
  char before = all.back();
  for (size_t k = 0; padding.size() + kMinSpareCodes < count; ++k) {
    char code = PaddingCode(all[k % all.size()]);
    if (code == '?' && before == '?')
      code = '>';  // a space code too, one space shorter
    padding += code;
    before = code;
  }
  return padding + spare;
}

}  // namespace portrait
