/*
 * Builds the program's text in two forms from a base, its codes and its probe values. Pack strips
 * and cuts the fixed pieces once, so that Assemble only has to join them with each new set of
 * values; RenderSource writes the spaced form, split over lines, for the file. CaptionAt leads
 * back from a caption character to its place in the text read.
 */
#include "make/render.h"

#include <fmt/core.h>

#include "model/compaction.h"

namespace portrait {

namespace {

constexpr size_t kCodesPerLine = 100;
const char* const kGap = "   ";

// The caption's words as the literal holds them, three spaces apart.
std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    out += (out.empty() ? "" : kGap) + w;
  return out;
}

// Appends `text` to `out` as literal content: double quotes escaped.
void AppendEscaped(std::string_view text, std::string* out) {
  for (char c : text) {
    if (c == '"')
      *out += '\\';
    *out += c;
  }
}

}  // namespace

std::string PackedCaption(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    out += w;
  return out;
}

PackedText Pack(const Base& base, const ProbeSite& site) {
  const Source& source = base.source;
  PackedText packed;
  packed.preamble = RemoveSpaces(StoredPreamble(source));
  packed.caption = PackedCaption(base.caption) + "\"";
  // Where the next piece of main starts. With a probe value at offset 10 of length 2, main[0] is
  // [0, 10) and from becomes 12; the sites must ascend, or the subtraction wraps.
  size_t from = 0;
  for (size_t k = 0; k < kPictures; ++k) {
    packed.main[k] = RemoveSpaces(
        std::string_view(source.main_text).substr(from, site.offset[k] - from));
    from = site.offset[k] + site.length[k];
  }
  packed.main[3] =
      RemoveSpaces(std::string_view(source.main_text).substr(from));
  return packed;
}

std::string Assemble(const PackedText& packed, std::string_view codes,
                     const std::array<size_t, kPictures>& probe) {
  return fmt::format("{}{}{}{}{}{}{}{}{}{})", packed.preamble, codes,
                     packed.caption, packed.main[0], probe[0], packed.main[1],
                     probe[1], packed.main[2], probe[2], packed.main[3]);
}

std::string RenderSource(const Base& base, const std::string& codes,
                         const std::string& main_raw) {
  const Source& source = base.source;
  const std::string_view splice = "\\\n";
  const std::string caption_line = kGap + Join(base.caption) + "\"";
  std::string out;
  out += source.include_line + "\n" + source.define_line + "\n" +
         source.declaration + "\"";
  for (const std::string& line :
       {source.include_line + kGap, source.define_line + kGap,
        source.declaration + "\"" + kGap}) {
    AppendEscaped(line, &out);
    out += splice;
  }
  for (size_t at = 0; at < codes.size(); at += kCodesPerLine) {
    out += std::string_view(codes).substr(at, kCodesPerLine);
    out += splice;
  }
  // The quote ending caption_line is escaped as content; the bare quote appended next is the one
  // that closes the literal.
  AppendEscaped(caption_line, &out);
  out += "\" q(,";
  out += main_raw;
  out += ")\n";
  return out;
}

size_t CaptionAt(const Base& base, size_t index) {
  const Source& source = base.source;
  // Counting runs backwards from the end, past spaces: for the words ab and c, index 0 gives 2, so
  // the walk passes c and b and stops at a. The index must be below the packed length, or this
  // wraps.
  size_t after = PackedCaption(base.caption).size() - index - 1;  // after it
  size_t k = source.literal.size() - 1;                           // the quote
  while (k-- > 0) {
    if (source.literal[k] == ' ')
      continue;
    if (after-- == 0)
      return source.literal_at[k];
  }
  return source.open_quote;
}

}  // namespace portrait
