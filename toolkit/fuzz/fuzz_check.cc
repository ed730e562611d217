// Fuzz target: the reader, the checker and the figures on any bytes. Any
// input must end in a message or a list of faults, never in a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/checker.h"
#include "check/figures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  portrait::Checked checked;
  std::string err;
  portrait::Failure why;
  if (portrait::CheckSource(text, &checked, &why)) {
    const std::string faults =
        portrait::FormatFaults("fuzz.c", text, checked.faults);
    const std::string json = portrait::FiguresJson(portrait::Measure(checked));
    if (faults.size() + json.size() == 0)
      return 0;
  }
  return 0;
}
