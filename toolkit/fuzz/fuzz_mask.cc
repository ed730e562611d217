// Fuzz target: the mask reader and the fitter on any bytes, against the
// checked-in program text. Any mask must fit or end in a message, never in
// a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/mask.h"
#include "make/base.h"
#include "make/forge.h"
#include "model/file.h"
#include "model/source.h"

namespace {

// The program text of the checked-in source and its caption, read once.
const portrait::Base& CheckedIn() {
  static const portrait::Base base = [] {
    portrait::Base b;
    std::string text, err;
    portrait::Failure why;
    if (!portrait::ReadFile(PORTRAIT_SOURCE_FILE, &text, &err) ||
        !portrait::ReadSource(text, &b.source, &why) ||
        !portrait::ReadCaption(text, b.source, &b.caption, &err))
      __builtin_trap();
    return b;
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  portrait::Mask mask;
  portrait::Failure read;
  if (!portrait::ParseMask(text, "fuzz.txt", &mask, &read))
    return 0;
  portrait::Fit fit;
  size_t slots = 0;
  // Whether the text fits is not asked, only that the answer comes.
  static_cast<void>(
      portrait::FitAlone(CheckedIn(), mask, 1301, &fit, &slots, &read));
  return 0;
}
