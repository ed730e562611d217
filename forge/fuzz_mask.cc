// Fuzz target: the mask reader and the fitter on any bytes, against the
// checked-in program text. Any mask must fit or end in a message, never in
// a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "file.h"
#include "forge.h"
#include "mask.h"
#include "source.h"

namespace {

// The program text of the checked-in source, read once.
const portrait::Source& Base() {
  static const portrait::Source base = [] {
    portrait::Source source;
    std::string text, err;
    portrait::Diagnostic why;
    if (!portrait::ReadFile(PORTRAIT_SOURCE_FILE, &text, &err) ||
        !portrait::ReadSource(text, &source, &why))
      __builtin_trap();
    return source;
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  portrait::Mask mask;
  std::string err;
  if (!portrait::ParseMask(text, "fuzz.txt", &mask, &err))
    return 0;
  portrait::Fit fit;
  size_t slots = 0;
  portrait::FitAlone(Base(), mask, 1301, &fit, &slots, &err);
  return 0;
}
