// Fuzz target: the targets reader and the relations between targets on any
// bytes. Any file must be read or refused with a message, never crash, and
// what is read must be checked without overflow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "make/target_relations.h"
#include "make/targets_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  portrait::Targets targets;
  std::string err;
  if (!portrait::ParseTargets(json, "fuzz.json", &targets, &err)) {
    if (err.empty())
      __builtin_trap();  // a refusal always says why
    return 0;
  }
  // The facts of the checked-in source's text.
  const portrait::TextFacts facts = {77, 1858, 17, 7, 20};
  (void)portrait::CheckTargetSizes(targets, &err);
  (void)portrait::CheckTargets(targets, facts, &err);
  return 0;
}
