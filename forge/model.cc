/*
 * Loads a source text into a Program and predicts what its build prints in a given dialect.
 * LoadProgram must succeed first, since Predict lays out the compacted text with the probe value
 * found there.
 */
#include "model.h"

#include "compaction.h"

namespace portrait {

bool LoadProgram(std::string_view text, Program* program, std::string* err) {
  if (!ReadSource(text, &program->source, err))
    return false;
  const Source& src = program->source;
  const std::string stored = src.Stored();
  program->compacted = Compact(stored);
  const std::vector<size_t> at = src.StoredAt();
  program->compacted_at.clear();
  // Keeps one source offset for each stored character that is not a space.
  for (size_t k = 0; k < stored.size(); ++k)
    if (stored[k] != ' ')
      program->compacted_at.push_back(at[k]);
  // One entry more, so the position just past the last character maps to the closing parenthesis.
  program->compacted_at.push_back(src.close_paren);
  return FindProbe(program->source.main_text, &program->probe, err);
}

size_t ProbeValue(const Program& program, Dialect dialect) {
  // C: a character constant is an int. C++98: d holds "()". C++11: d is a
  // raw literal and empty.
  return program.probe.value[static_cast<size_t>(dialect)];
}

bool Predict(const Program& program, Dialect dialect, Layout* layout,
             std::string* err) {
  if (!RunLayout(program.compacted, ProbeValue(program, dialect), layout, err))
    return false;
  layout->text += '\n';
  return true;
}

}  // namespace portrait
