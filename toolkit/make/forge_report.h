// What the forge says of what it made: each picture's figures, its tone
// figure or its overlap with its drawing, the hints for a photograph, and
// the background; as figures for a script or a page, and as the lines the
// command prints.
#ifndef PORTRAIT_MAKE_FORGE_REPORT_H_
#define PORTRAIT_MAKE_FORGE_REPORT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "drawing/shape.h"
#include "make/forge.h"
#include "model/codes.h"

namespace portrait {

/// What the report says of one picture.
struct PictureReport {
  std::string drawing;      ///< its drawing's name
  size_t first_code = 0;    ///< where it starts
  size_t codes = 0;         ///< the codes it reads
  size_t rows = 0;          ///< its rows
  size_t widest_row = 0;    ///< its widest row
  size_t printed = 0;       ///< the characters it prints
  size_t cell_rows = 0;     ///< its cells: rows
  size_t cell_columns = 0;  ///< and columns
  bool tone = false;        ///< a tone picture, of a photograph
  double tone_figure = 0;   ///< for a tone picture: ToneFigure
  double run_price = 0;     ///< for a tone picture: a run's price, in cells
  uint16_t lift = 0;      ///< for a tone picture: its shades' lift, thousandths
  double overlap = 0;     ///< for a shape: percent overlap with its drawing
  bool searched = false;  ///< its cells were searched to targets
  size_t cells_changed = 0;  ///< when searched: cells changed from the drawing
  double searched_overlap = 0;  ///< when searched: their overlap, percent
  size_t rows_unused = 0;       ///< mask rows the text did not reach
  size_t cells_left = 0;        ///< mask cells the text did not reach
};

/// What the report says of a source forged.
struct ForgeReport {
  std::array<PictureReport, kPictures> pictures;
  size_t spare = 0;   ///< spare codes after picture 3
  size_t rounds = 0;  ///< fitting rounds to the fixed point
  Background background = Background::kDark;
};

/// The report of `forged`, made from `laid` (the drawings as the forge laid
/// them: Lifted by `lift`), a run priced at `price` (as ForgeWithTones
/// chose them), for pictures on `background`.
ForgeReport ReportOf(const Forged& forged,
                     const std::array<Drawing, kPictures>& laid, uint32_t price,
                     uint16_t lift, Background background);

/// The lines the command prints of picture `k` of `report`: its figures, its
/// cells searched, its tone figure or overlap, a lift, a warning.
std::vector<std::string> PictureLines(const ForgeReport& report, size_t k);

/// Of those, the ones that advise: a lift, a warning.
std::vector<std::string> PictureHints(const ForgeReport& report, size_t k);

/// The lines the command prints of the whole source after the pictures':
/// the spare codes and rounds, the background.
std::vector<std::string> SourceLines(const ForgeReport& report);

/// The hints for an image named `name` read as `found` says under `shape`:
/// that --dither is not used for a photograph, that a photograph of mostly
/// mid-tones comes out as its masses; none for a shape.
std::vector<std::string> ReadingHints(const std::string& name,
                                      const ShapeFound& found,
                                      const ShapeOptions& shape);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_FORGE_REPORT_H_
