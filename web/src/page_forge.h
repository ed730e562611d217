// What the web page asks of the toolkit: a drawing from the bytes of a
// file or the pixels the browser decoded, a source forged from three
// drawings as the forge command forges it, and what a source shows: its
// pictures, each with its drawing to tint behind it, the check's verdict
// and the figures.
#ifndef PORTRAIT_WEB_PAGE_FORGE_H_
#define PORTRAIT_WEB_PAGE_FORGE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "drawing/shape.h"
#include "make/base.h"
#include "make/forge.h"
#include "make/targets.h"
#include "model/codes.h"

namespace portrait {

/// What a file's first bytes make it for the page.
enum class PageFileKind {
  kPng,   ///< a PNG image, for the browser to decode
  kJpeg,  ///< a JPEG image, for the browser to decode
  kMask,  ///< a text mask
  kNone,  ///< neither; refused with the forge command's message
  kGif,   ///< a GIF image, for the browser to decode (its first frame)
  kWebp,  ///< a WebP image, for the browser to decode
  kBmp,   ///< a BMP image, for the browser to decode
};

/// The kind of the file `bytes` named `name`; for kNone `err` says why, in
/// the forge command's words.
PageFileKind SniffPageFile(const std::string& bytes, const std::string& name,
                           std::string* err);

/// A drawing as the page hands it over: a text mask's bytes, or an image's
/// pixels as the browser decoded them (RGBA, 8 bits a channel, upright).
struct PageDrawing {
  std::string name;
  bool image = false;
  std::string mask;  ///< the mask file's bytes, when not an image
  size_t width = 0;
  size_t height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, for an image
};

/// Reads `page` into `drawing` as the forge command reads a file: a mask
/// cell for cell, an image as `shape` says, with `note` saying what was read
/// from an image.
[[nodiscard]] bool ReadPageDrawing(const PageDrawing& page,
                                   const ShapeOptions& shape, Drawing* drawing,
                                   std::string* note, std::string* err);

/// One printed picture as the page shows it.
struct PagePicture {
  std::string text;    ///< what the build prints, without the last newline
  size_t rows = 0;     ///< its rows
  size_t width = 0;    ///< its widest row
  double overlap = 0;  ///< percent overlap with its drawing at its size
  Drawing tint;        ///< the drawing scaled to rows x width, as preview
};

/// A source as the page shows it.
struct PageResult {
  std::string source;
  std::array<PagePicture, kPictures> pictures;
  bool holds = false;   ///< every rule holds
  std::string verdict;  ///< as check prints it: faults, or all holds
  std::string figures;  ///< as stats prints them
  std::string report;   ///< what forge reports on standard error
};

/// What the forge starts from besides the drawings: the base and the
/// targets, if any.
struct ForgeInputs {
  Base base;
  bool aimed = false;  ///< there are targets
  Targets targets;
  size_t rows = 0;   ///< when above 0, the rows of the tallest picture
  size_t width = 0;  ///< when above 0, the columns of the widest picture
};

/// Reads the base source `text` (named `file`) and the targets (JSON
/// `targets` named `targets_name`, none when empty) into `inputs`.
[[nodiscard]] bool ReadForgeInputs(const std::string& file,
                                   const std::string& text,
                                   const std::string& targets_name,
                                   const std::string& targets,
                                   ForgeInputs* inputs, std::string* err);

/// Forges a source from `inputs` and three drawings, as the command does.
[[nodiscard]] bool ForgeFrom(const ForgeInputs& inputs,
                             const std::array<Drawing, kPictures>& drawings,
                             Forged* forged, std::string* err);

/// Forges a source from `inputs` and three drawings, then shows it.
/// Errors are worded as the command words them.
[[nodiscard]] bool ForgeForPage(const ForgeInputs& inputs,
                                const std::array<Drawing, kPictures>& drawings,
                                PageResult* result, std::string* err);

/// Shows the source `text` named `file`, made from `drawings`.
[[nodiscard]] bool ShowForPage(const std::string& file, const std::string& text,
                               const std::array<Drawing, kPictures>& drawings,
                               PageResult* result, std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_WEB_PAGE_FORGE_H_
