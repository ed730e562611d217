// Rendering the source: the stored text of a base packed around its codes
// and probe values, the compacted text assembled from it, and the source
// text laid out for the file.
#ifndef PORTRAIT_MAKE_RENDER_H_
#define PORTRAIT_MAKE_RENDER_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "make/base.h"
#include "model/codes.h"
#include "model/probe.h"

namespace portrait {

/// The compacted text of a base in the pieces that stay the same from one
/// forge round to the next: all but the codes and the probe values.
struct PackedText {
  std::string preamble;             ///< the stored preamble, no spaces
  std::string caption;              ///< the caption and its quote, no spaces
  std::array<std::string, 4> main;  ///< main, no spaces, cut at the probe
};

/// The caption's words with nothing between them, as they compact.
std::string PackedCaption(const std::vector<std::string>& words);

/// Packs the pieces of `base` around its codes and the probe values, which
/// stand in its stringized main at `site`.
PackedText Pack(const Base& base, const ProbeSite& site);

/// The compacted text with these codes and probe values, as Compact makes it
/// of the stored text; codes are never spaces (every code is above 32).
std::string Assemble(const PackedText& packed, std::string_view codes,
                     const std::array<size_t, kPictures>& probe);

/// Lays out the source text: the directives, the literal split over lines
/// at its parts and every 100 codes, and the macro call with main as given.
std::string RenderSource(const Base& base, const std::string& codes,
                         const std::string& main_raw);

/// Where the `index`th character of the caption's words stands in the text
/// `base` was read from: the caption ends the literal, before its quote.
size_t CaptionAt(const Base& base, size_t index);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_RENDER_H_
