// The model of a whole build: given a source text and a dialect, the text
// that build prints.
#ifndef PORTRAIT_MODEL_MODEL_H_
#define PORTRAIT_MODEL_MODEL_H_

#include <string>
#include <string_view>
#include <vector>

#include "model/interpreter.h"
#include "model/location.h"
#include "model/probe.h"
#include "model/source.h"

namespace portrait {

/// A source text as the program sees it at run time.
struct Program {
  Source source;
  std::string compacted;  ///< N after compaction
  /// Offset in the text read of each compacted character; the added `)` is
  /// the one that ends the macro call.
  std::vector<size_t> compacted_at;
  ProbeSite probe;  ///< the probe values in main

  /// Offset in the text read of compacted position `pos` (the end of the
  /// text for a position past it).
  size_t At(size_t pos) const;
  /// Offset in the text read of the probe value of picture `k`.
  size_t ProbeAt(size_t k) const;
};

/// Reads a source text into a Program.
[[nodiscard]] bool LoadProgram(std::string_view text, Program* program,
                               Failure* failure);

/// The code position the probe gives in `dialect`.
size_t ProbeValue(const Program& program, Dialect dialect);

/// What the build of `program` in `dialect` prints, without the newline
/// that puts adds, with the layout figures. Fails, at the code where the
/// program would run off its text, when it would.
[[nodiscard]] bool Predict(const Program& program, Dialect dialect,
                           Layout* layout, Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_MODEL_H_
