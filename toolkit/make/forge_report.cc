/*
 * Measures a finished forge and puts the figures into words. ReportOf does the measuring once,
 * into a ForgeReport; PictureLines, PictureHints and SourceLines then format that report without
 * going back to the forge. ReadingHints stands apart: it needs only what reading a drawing found
 * and the options asked for. Nothing is printed here, as the callers get the lines as strings.
 */
#include "make/forge_report.h"

#include <fmt/core.h>

#include "drawing/tone.h"
#include "drawing/tone_cells.h"
#include "drawing/tone_figure.h"
#include "make/tone_forge.h"
#include "model/codes.h"
#include "model/interpreter.h"

namespace portrait {

// `laid` and the arrays in `forged` are read with the same index, so they must be in the same
// picture order. `price` has an effect only when a laid drawing has tone.
ForgeReport ReportOf(const Forged& forged,
                     const std::array<Drawing, kPictures>& laid, uint32_t price,
                     uint16_t lift, Background background) {
  // The priced drawings, read for the tone pictures alone.
  const std::array<Drawing, kPictures> priced =
      HasTone(laid) ? Priced(laid, price) : std::array<Drawing, kPictures>();
  ForgeReport report;
  report.spare = forged.spare;
  report.rounds = forged.rounds;
  report.background = background;
  for (size_t k = 0; k < kPictures; ++k) {
    const Layout& l = forged.layouts[k];
    const Mask& mask = forged.masks[k];
    PictureReport& p = report.pictures[k];
    p.drawing = mask.name;
    p.first_code = forged.probe[k];
    p.codes = forged.codes[k].size();
    p.rows = CountRows(l.text);
    p.widest_row = WidestRow(l.text);
    p.printed = l.text.size();
    p.cell_rows = mask.rows.size();
    p.cell_columns = mask.Width();
    p.tone = laid[k].rule.tone;
    // The tone flag decides which measures are filled: tone figure, run price and lift, or else
    // the overlap. PictureLines must branch on the same flag, or it would show a figure that was
    // not measured.
    if (p.tone) {
      p.tone_figure = ToneFigure(l.text, laid[k], mask.Width());
      // Expressed as a share of one whole cell's error: a run price of half kWholeCellError gives
      // 0.5. The cast comes before the division to keep the fraction.
      p.run_price =
          static_cast<double>(priced[k].rule.run_price) / kWholeCellError;
      p.lift = lift;
    } else {
      p.overlap = PrintedOverlap(l.text, forged.drawings[k]);
    }
    p.searched = forged.searched[k];
    p.cells_changed = forged.departures[k].cells_changed;
    p.searched_overlap = forged.departures[k].overlap;
    p.rows_unused = forged.rows_unused[k];
    p.cells_left = forged.cells_left[k];
  }
  return report;
}

// A searched picture without tone shows two overlaps: the one its search recorded in the
// departures, and the one measured on the printed text.
std::vector<std::string> PictureLines(const ForgeReport& report, size_t k) {
  const PictureReport& p = report.pictures[k];
  std::vector<std::string> lines = {fmt::format(
      "{}: starts at {}, {} codes, {} rows, widest {}, {} "
      "characters",
      PictureName(k), p.first_code, p.codes, p.rows, p.widest_row, p.printed)};
  if (p.searched)
    lines.push_back(fmt::format(
        "{}: {} x {} cells, {} changed from the drawing to meet the targets, "
        "{:.1f}% overlap with it",
        p.drawing, p.cell_rows, p.cell_columns, p.cells_changed,
        p.searched_overlap));
  if (p.tone)
    lines.push_back(fmt::format(
        "{}: tone {:.3f} between the picture's ink and the photograph, {} x "
        "{} cells, a run priced at {:.3f} of a cell",
        p.drawing, p.tone_figure, p.cell_rows, p.cell_columns, p.run_price));
  else
    lines.push_back(
        fmt::format("{}: {:.1f}% overlap between the picture and its drawing",
                    p.drawing, p.overlap));
  // The hints are a temporary that lives until the loop ends, so their strings can be moved out.
  for (std::string& hint : PictureHints(report, k))
    lines.push_back(std::move(hint));
  return lines;
}

std::vector<std::string> PictureHints(const ForgeReport& report, size_t k) {
  const PictureReport& p = report.pictures[k];
  std::vector<std::string> hints;
  // The lift is in thousandths: 250 / 10.0 prints as 25%. A lift below 5 still gives the hint, but
  // rounds to 0%.
  if (p.tone && p.lift > 0)
    hints.push_back(fmt::format(
        "{}: its shades lifted {:.0f}% of the way to full ink, so that a "
        "picture within the buffer holds the text",
        p.drawing, p.lift / 10.0));
  // Cells left over within the last row reached give no warning; at least one whole row must be
  // unused.
  if (p.rows_unused > 0)
    hints.push_back(fmt::format(
        "{}: warning: the text ends {} rows before the mask does: {} cells "
        "of {} are left empty",
        p.drawing, p.rows_unused, p.cells_left, PictureName(k)));
  return hints;
}

std::vector<std::string> SourceLines(const ForgeReport& report) {
  return {
      fmt::format("{} spare codes after picture 3, fixed point in {} "
                  "rounds",
                  report.spare, report.rounds),
      fmt::format("the pictures are for a {} background",
                  report.background == Background::kDark ? "dark" : "light")};
}

std::vector<std::string> ReadingHints(const std::string& name,
                                      const ShapeFound& found,
                                      const ShapeOptions& shape) {
  std::vector<std::string> hints;
  // Both must hold: asking for dither on a drawing without tone gives no hint.
  if (found.tone && shape.dither)
    hints.push_back(
        name +
        ": --dither is not used for a photograph: error diffusion takes about "
        "a picture code for every filled cell, and no text holds that many; "
        "its tones are laid out within the codes instead (--shape --dither "
        "dithers its shape)");
  if (found.mid_tones)
    hints.push_back(name + ": note: " + kMidTonesHint);
  return hints;
}

}  // namespace portrait
