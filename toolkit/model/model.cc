#include "model/model.h"

#include <fmt/core.h>

#include <algorithm>

#include "model/compaction.h"

namespace portrait {

size_t Program::At(size_t pos) const {
  return compacted_at[std::min(pos, compacted_at.size() - 1)];
}

size_t Program::ProbeAt(size_t k) const {
  return source.main_at[probe.offset[k]];
}

bool LoadProgram(std::string_view text, Program* program, Diagnostic* err) {
  if (!ReadSource(text, &program->source, err))
    return false;
  const Source& src = program->source;
  const std::string stored = src.Stored();
  program->compacted = Compact(stored);
  const std::vector<size_t> at = src.StoredAt();
  program->compacted_at.clear();
  for (size_t k = 0; k < stored.size(); ++k)
    if (stored[k] != ' ')
      program->compacted_at.push_back(at[k]);
  program->compacted_at.push_back(src.close_paren);
  std::string why;
  if (!FindProbe(program->source.main_text, &program->probe, &why)) {
    *err =
        Diagnostic{src.main_at.empty() ? src.main_begin : src.main_at[0], why};
    return false;
  }
  return true;
}

size_t ProbeValue(const Program& program, Dialect dialect) {
  // C: a character constant is an int. C++98: d holds "()". C++11: d is a
  // raw literal and empty.
  return program.probe.value[static_cast<size_t>(dialect)];
}

bool Predict(const Program& program, Dialect dialect, Layout* layout,
             Diagnostic* err) {
  const size_t k = static_cast<size_t>(dialect);
  const size_t start = ProbeValue(program, dialect);
  std::string why;
  if (start >= program.compacted.size()) {
    *err = Diagnostic{program.ProbeAt(k),
                      fmt::format("the probe value {} lies past the end of "
                                  "the text",
                                  start)};
    return false;
  }
  if (RunLayout(program.compacted, start, layout, &why))
    return true;
  const size_t code = layout->steps.empty() ? start : layout->steps.back().code;
  *err = Diagnostic{program.At(code),
                    fmt::format("the {} build: {}", DialectName(dialect), why)};
  return false;
}

}  // namespace portrait
