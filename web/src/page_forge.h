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
#include "make/forge_report.h"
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
  std::string format;  ///< an image's format as messages name it ("JPEG")
  std::string mask;    ///< the mask file's bytes, when not an image
  size_t width = 0;
  size_t height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, for an image
};

/// How a drawing was read, as the command's report says it.
struct PageReading {
  /// "mask", or for an image "tone" (a photograph, read for its tones) or
  /// "shape".
  std::string read_as = "mask";
  /// Why it was read so: the option that asked, or what the image looks
  /// like.
  std::string why;
  /// The command's line of how it was read: "NAME: a JPEG image, 640 x 480
  /// pixels, a photograph, read for its tones: ...", or "NAME: read as a
  /// text mask, R x C cells".
  std::string note;
  std::vector<std::string> hints;  ///< the command's hints on reading it
};

/// Reads `page` into `drawing` as the forge command reads a file: a mask
/// cell for cell, an image as `shape` says; `reading` says how.
[[nodiscard]] bool ReadPageDrawing(const PageDrawing& page,
                                   const ShapeOptions& shape, Drawing* drawing,
                                   PageReading* reading, Failure* failure);

/// One printed picture as the page shows it.
struct PagePicture {
  std::string text;    ///< what the build prints, without the last newline
  size_t rows = 0;     ///< its rows
  size_t width = 0;    ///< its widest row
  double overlap = 0;  ///< percent overlap with its drawing at its size
  /// The drawing where the forge laid it: cell (r, c) under the character
  /// at row r, column c, as the overlap reads it.
  Drawing tint;
  PageReading reading;  ///< how its drawing was read
  /// What the command's report says of it: when forged, its tone figure
  /// or overlap, cells, price, hints (report.drawing empty when shown).
  PictureReport report;
  std::vector<std::string> lines;  ///< the report's lines of it, when forged
  std::vector<std::string> hints;  ///< its reading's hints and the report's
};

/// A source as the page shows it.
struct PageResult {
  std::string source;
  std::array<PagePicture, kPictures> pictures;
  bool holds = false;   ///< every rule holds
  std::string verdict;  ///< as check prints it: faults, or all holds
  std::string figures;  ///< as stats prints them
  std::string report;   ///< what forge reports on standard error
  Background background = Background::kDark;  ///< the pictures are for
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

/// The three drawings, how each was read, and the background they were
/// read for.
struct PageDrawings {
  std::array<Drawing, kPictures> drawings;
  std::array<PageReading, kPictures> readings;
  Background background = Background::kDark;
};

/// Reads the base source `text` (named `file`) and the targets (JSON
/// `targets` named `targets_name`, none when empty) into `inputs`.
[[nodiscard]] bool ReadForgeInputs(const std::string& file,
                                   const std::string& text,
                                   const std::string& targets_name,
                                   const std::string& targets,
                                   ForgeInputs* inputs, Failure* failure);

/// Forges a source from `inputs` and three drawings, as the command does;
/// `price` and `lift`, when given, get the tone pictures' (ForgeWithTones).
[[nodiscard]] bool ForgeFrom(const ForgeInputs& inputs,
                             const std::array<Drawing, kPictures>& drawings,
                             Forged* forged, Failure* failure,
                             uint32_t* price = nullptr,
                             uint16_t* lift = nullptr);

/// Forges a source from `inputs` and three drawings, then shows it, each
/// picture's tint and overlap where the forge laid its drawing and its
/// report as the command's. Failures are of the command's kinds, and
/// worded as the command words them.
[[nodiscard]] bool ForgeForPage(const ForgeInputs& inputs,
                                const PageDrawings& drawings,
                                PageResult* result, Failure* failure);

/// Shows the source `text` named `file`, made from `drawings` (with the
/// `targets` it was forged to, when not null): each drawing laid as the
/// forge lays it, at the rows and widest row the targets give, else in the
/// box its picture prints.
[[nodiscard]] bool ShowForPage(const std::string& file, const std::string& text,
                               const PageDrawings& drawings,
                               const Targets* targets, PageResult* result,
                               Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_WEB_PAGE_FORGE_H_
