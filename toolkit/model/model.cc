#include "model/model.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

namespace portrait {

size_t Program::At(size_t pos) const {
  return compacted_at[std::min(pos, compacted_at.size() - 1)];
}

size_t Program::ProbeAt(size_t k) const {
  return source.main_at[probe.offset[k]];
}

bool LoadProgram(std::string_view text, Program* program, Failure* failure) {
  if (!ReadSource(text, &program->source, failure))
    return false;
  const Source& src = program->source;
  // Compact(src.Stored()), each character with the offset it comes from,
  // made from the literal and main in place: a space is written over by the
  // character after it.
  std::string& cp = program->compacted;
  std::vector<size_t>& cp_at = program->compacted_at;
  cp.resize(src.literal.size() + src.main_text.size() + 1);
  cp_at.clear();
  cp_at.reserve(cp.size());
  size_t n = 0;
  for (const auto& [part, part_at] : {std::pair{&src.literal, &src.literal_at},
                                      std::pair{&src.main_text, &src.main_at}})
    for (size_t k = 0; k < part->size(); ++k) {
      cp[n] = (*part)[k];
      if (cp[n] == ' ')
        continue;
      cp_at.push_back((*part_at)[k]);
      ++n;
    }
  cp[n] = ')';
  cp.resize(n + 1);
  cp_at.push_back(src.close_paren);
  std::string why;
  if (!FindProbe(program->source.main_text, &program->probe, &why)) {
    *failure = InputFailure(
        why, src.main_at.empty() ? src.main_begin : src.main_at[0]);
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
             Failure* failure) {
  const size_t k = static_cast<size_t>(dialect);
  const size_t start = ProbeValue(program, dialect);
  std::string why;
  if (start >= program.compacted.size()) {
    *failure = RuleFailure(fmt::format("the probe value {} lies past the "
                                       "end of the text",
                                       start),
                           program.ProbeAt(k));
    return false;
  }
  if (RunLayout(program.compacted, start, layout, &why))
    return true;
  const size_t code = layout->steps.empty() ? start : layout->steps.back().code;
  *failure =
      RuleFailure(fmt::format("the {} build: {}", DialectName(dialect), why),
                  program.At(code));
  return false;
}

}  // namespace portrait
