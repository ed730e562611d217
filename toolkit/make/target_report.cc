/*
 * Compares the targets given with the figures of a source and lists those that differ, each with
 * both values as text. Missed takes the figures of the whole source first and then goes picture by
 * picture, and Compare passes over a target that is not set. The order of the calls is the order
 * of the report.
 */
#include "make/target_report.h"

#include <fmt/core.h>

#include <optional>

#include "check/analysis.h"

namespace portrait {

namespace {

// A figure as a miss shows it.
std::string Written(size_t v) { return fmt::format("{}", v); }
std::string Written(const std::string& s) { return Quoted(s); }
// Without this overload a bool would convert to size_t and show as 1 or 0.
std::string Written(bool b) { return b ? "true" : "false"; }

// Adds a miss when `want` is given and `got` is not it.
template <typename T>
void Compare(const std::string& target, const std::optional<T>& want,
             const T& got, std::vector<Miss>* misses) {
  if (want && *want != got)
    misses->push_back({target, Written(*want), Written(got)});
}

}  // namespace

std::vector<Miss> Missed(const Targets& t, const Figures& f) {
  std::vector<Miss> misses;
  Compare("stored", t.stored, f.stored, &misses);
  Compare("compacted", t.compacted, f.compacted, &misses);
  Compare("codes_begin", t.codes_begin, f.codes_begin, &misses);
  Compare("caption_begin", t.caption_begin, f.caption_begin, &misses);
  Compare("quote", t.quote, f.quote, &misses);
  // The close is the last compacted character: 1773 characters put it at 1772.
  Compare("close", t.close, f.compacted - 1, &misses);
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& want = t.pictures[k];
    const PictureFigures& got = f.pictures[k];
    const std::string name = PictureName(k) + " ";
    for (const FigureName& n : FigureNames())
      Compare(name + std::string(n.key), want[n.figure], got[n.figure],
              &misses);
    Compare(name + std::string(kFirstCodesKey), want.first_codes,
            got.first_codes, &misses);
    Compare(name + std::string(kRegularKey), want.regular, got.regular,
            &misses);
  }
  return misses;
}

}  // namespace portrait
