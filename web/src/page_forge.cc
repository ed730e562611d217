/*
 * Turns what a browser hands over into drawings, and drawings into a source that is checked,
 * measured and shown picture by picture. A file's bytes first settle whether it is an image for
 * the browser to decode or a text mask; the mask or the decoded pixels then become a drawing, with
 * a note of how it was read. The base and targets must be read before forging, because forging is
 * told that the base has already been checked. A forged source and one supplied as text share the
 * same checking step, but the first takes its tints from the forge's result and the second works
 * them out again.
 */
#include "page_forge.h"

#include <fmt/core.h>

#include <optional>
#include <utility>

#include "check/checker.h"
#include "check/figures.h"
#include "drawing/file_kind.h"
#include "drawing/image.h"
#include "drawing/mask.h"
#include "drawing/picture_box.h"
#include "images/drawing_file.h"  // its bound only: nothing of it is linked
#include "make/base.h"
#include "make/forge.h"
#include "make/forge_report.h"
#include "make/targets.h"
#include "make/targets_file.h"
#include "make/tone_forge.h"
#include "model/file.h"
#include "model/interpreter.h"
#include "model/location.h"
#include "model/source.h"

namespace portrait {

namespace {

// The message for an image the command reads and the browser cannot
// decode (TIFF, PNM), saying where to read it.
std::string NotDecodedHere(const std::string& name, ImageFormat format) {
  return fmt::format(
      "{}: a {} image; the page reads PNG, JPEG, GIF, WebP and BMP, which "
      "the browser decodes (portrait_forge reads TIFF and PNM too)",
      name, FormatName(format));
}

// Why an image read as `found` says under `shape` was read so.
std::string WhyRead(const ShapeFound& found, const ShapeOptions& shape) {
  // The options are tested before the findings, so a forced reading is explained by the option
  // that asked for it, even when the image has transparent pixels or looks like a photograph.
  if (shape.read_as == ReadAs::kTone)
    return "--tone asks for its tones";
  if (shape.read_as == ReadAs::kShape)
    return "--shape asks for its shape";
  if (found.tone)
    return "it looks like a photograph: continuous tones, no transparency";
  return found.from_alpha
             ? "it has transparent pixels: its opaque part is the shape"
             : "it does not look like a photograph: few tones, or two clear "
               "levels";
}

// Checks `text` and fills what the page shows of it into `result`, the
// tints and overlaps aside.
bool Show(const std::string& file, const std::string& text,
          const PageDrawings& drawings, PageResult* result, Failure* failure) {
  Checked checked;
  // False here means the source could not be checked at all. Broken rules are no failure: they
  // arrive in checked.faults, and Show still returns true with holds false. Nothing is written to
  // result before this point, so a failure leaves it as it was.
  if (!CheckSource(text, &checked, failure)) {
    *failure = Placed(*failure, file, text);
    return false;
  }
  result->source = text;
  for (size_t k = 0; k < kPictures; ++k) {
    PagePicture& picture = result->pictures[k];
    picture.text = checked.layouts[k].text;
    picture.rows = CountRows(picture.text);
    picture.width = WidestRow(picture.text);
    picture.reading = drawings.readings[k];
    // Assigned, not appended, so hints from an earlier use of result are dropped. ForgeForPage
    // adds the report's hints after these.
    picture.hints = picture.reading.hints;
  }
  result->background = drawings.background;
  result->holds = checked.faults.empty();
  result->verdict = result->holds
                        ? file + ": all rules hold for the three pictures\n"
                        : FormatFaults(file, text, checked.faults);
  result->figures = FiguresTable(Measure(checked));
  return true;
}

}  // namespace

// Content is tried before the name: bytes recognised as an image decide the kind whatever the file
// is called, and the name counts only once they match no image format.
PageFileKind SniffPageFile(const std::string& bytes, const std::string& name,
                           std::string* err) {
  // Stays empty for every accepted kind, which lets ReadPageDrawing tell an image from a refused
  // file.
  err->clear();
  switch (SniffImage(bytes)) {
    case ImageFormat::kPng:
      return PageFileKind::kPng;
    case ImageFormat::kJpeg:
      return PageFileKind::kJpeg;
    case ImageFormat::kGif:
      return PageFileKind::kGif;
    case ImageFormat::kWebp:
      return PageFileKind::kWebp;
    case ImageFormat::kBmp:
      return PageFileKind::kBmp;
    case ImageFormat::kPnm:
      // These PNM files get their own message; other PNM files fall through to share the TIFF one,
      // which says where they can be read.
      if (PnmOfBitsOrText(bytes)) {
        *err = NotAnImage(bytes, name);
        return PageFileKind::kNone;
      }
      [[fallthrough]];
    case ImageFormat::kTiff:
      *err = NotDecodedHere(name, SniffImage(bytes));
      return PageFileKind::kNone;
    case ImageFormat::kNone:
      break;
  }
  // The bytes are no known image here, so a name that claims an image format is refused before the
  // content is tried as a mask.
  if (const char* named = FormatNamed(name)) {
    *err = NamedAsAnImage(bytes, name, named);
    return PageFileKind::kNone;
  }
  if (SniffFile(bytes) == FileKind::kOther) {
    *err = NeitherImageNorMask(bytes, name);
    return PageFileKind::kNone;
  }
  // A mask of exactly kMaxInputBytes still passes. The limit is applied to masks alone, as image
  // kinds have returned by now.
  if (bytes.size() > kMaxInputBytes) {
    *err = fmt::format("{}: a text mask of more than {} bytes", name,
                       kMaxInputBytes);
    return PageFileKind::kNone;
  }
  return PageFileKind::kMask;
}

bool ReadPageDrawing(const PageDrawing& page, const ShapeOptions& shape,
                     Drawing* drawing, PageReading* reading, Failure* failure) {
  std::string err;
  *reading = PageReading{};
  if (!page.image) {
    // The mask bytes are sniffed again, so this holds whatever the caller did before. An empty err
    // means they were an accepted image kind, which needs a message made here.
    if (SniffPageFile(page.mask, page.name, &err) != PageFileKind::kMask) {
      *failure = InputFailure(
          err.empty() ? page.name + ": an image, not a text mask" : err);
      return false;
    }
    Mask mask;
    if (!ParseMask(page.mask, page.name, &mask, failure))
      return false;
    *drawing = DrawingOf(mask);
    reading->why = "a text mask is read cell for cell";
    reading->note = fmt::format("{}: read as a text mask, {} x {} cells",
                                page.name, mask.rows.size(), mask.Width());
    return true;
  }
  if (!ImageSizeFits(page.name, page.width, page.height, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  // The buffer must match the stated size exactly: 640 x 480 pixels need 1,228,800 bytes, four for
  // each pixel.
  if (page.rgba.size() != page.width * page.height * 4) {
    *failure = InputFailure(
        fmt::format("{}: {} bytes of pixels for {} x {} pixels of RGBA",
                    page.name, page.rgba.size(), page.width, page.height));
    return false;
  }
  Image image;
  image.name = page.name;
  image.width = page.width;
  image.height = page.height;
  image.channels = 4;
  image.pixels = page.rgba;
  ShapeFound found;
  if (!DrawingOfImage(image, shape, kImageDrawingColumns, drawing, &found,
                      failure))
    return false;
  reading->read_as = found.tone ? "tone" : "shape";
  reading->why = WhyRead(found, shape);
  // With format "JPEG" the note starts "NAME: a JPEG image, 640 x 480 pixels"; with an empty
  // format it starts "NAME: 640 x 480 pixels".
  reading->note =
      fmt::format("{}: {}{}{} x {} pixels, {}", page.name,
                  page.format.empty() ? "" : "a " + page.format + " image",
                  page.format.empty() ? "" : ", ", image.width, image.height,
                  Describe(found, shape));
  reading->hints = ReadingHints(page.name, found, shape);
  return true;
}

bool ReadForgeInputs(const std::string& file, const std::string& text,
                     const std::string& targets_name,
                     const std::string& targets, ForgeInputs* inputs,
                     Failure* failure) {
  // A failure with no offset, marked kNoPlace, is only prefixed with the file name; one with an
  // offset is placed within text.
  if (!ReadBase(text, BaseCheck::kForging, &inputs->base, failure)) {
    // Worded as the command words it.
    *failure = failure->offset == kNoPlace
                   ? InputFailure(fmt::format("{}: {}", file, failure->message))
                   : Placed(*failure, file, text);
    return false;
  }
  // With empty targets, inputs->targets is not touched and may keep older values; aimed is what
  // tells ForgeFrom to ignore them.
  inputs->aimed = !targets.empty();
  std::string err;
  if (inputs->aimed &&
      !ParseTargets(targets, targets_name, &inputs->targets, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  return true;
}

// Expects a base that ReadForgeInputs accepted. That function does not set rows and width, so the
// caller sets them when it wants a size.
bool ForgeFrom(const ForgeInputs& inputs,
               const std::array<Drawing, kPictures>& drawings, Forged* forged,
               Failure* failure, uint32_t* price, uint16_t* lift) {
  ForgeAims aims;
  aims.base_checked = true;  // ReadForgeInputs checked it
  if (inputs.aimed)
    aims.targets = &inputs.targets;
  aims.rows = inputs.rows;
  aims.width = inputs.width;
  return ForgeWithTones(inputs.base, drawings, aims, forged, failure, price,
                        lift);
}

bool ForgeForPage(const ForgeInputs& inputs, const PageDrawings& drawings,
                  PageResult* result, Failure* failure) {
  Forged forged;
  uint32_t price = 0;
  uint16_t lift = 0;
  // Order matters: Show needs the forged source, and the loop below needs the picture text and
  // reading hints that Show fills in.
  if (!ForgeFrom(inputs, drawings.drawings, &forged, failure, &price, &lift) ||
      !Show("portrait.c", forged.source, drawings, result, failure))
    return false;
  // The report is given the drawings with the forge's lift applied, not the drawings as they were
  // read.
  const ForgeReport report = ReportOf(forged, Lifted(drawings.drawings, lift),
                                      price, lift, drawings.background);
  std::vector<std::string> lines;
  for (size_t k = 0; k < kPictures; ++k) {
    PagePicture& picture = result->pictures[k];
    // Where the forge laid the drawing, as its report reads it.
    picture.tint = forged.drawings[k];
    picture.overlap = PrintedOverlap(picture.text, forged.drawings[k]);
    picture.report = report.pictures[k];
    picture.lines = PictureLines(report, k);
    for (std::string& hint : PictureHints(report, k))
      picture.hints.push_back(std::move(hint));
    lines.insert(lines.end(), picture.lines.begin(), picture.lines.end());
  }
  // Lines about the whole source follow those of all the pictures.
  for (const std::string& line : SourceLines(report))
    lines.push_back(line);
  // The loop below appends, so text from an earlier forge must go first.
  result->report.clear();
  for (const std::string& line : lines)
    result->report += line + "\n";
  return true;
}

bool ShowForPage(const std::string& file, const std::string& text,
                 const PageDrawings& drawings, const Targets* targets,
                 PageResult* result, Failure* failure) {
  // Show and the loop below leave the report and line fields alone, so these are empty only if the
  // caller passes a fresh result.
  if (!Show(file, text, drawings, result, failure))
    return false;
  for (size_t k = 0; k < kPictures; ++k) {
    PagePicture& picture = result->pictures[k];
    const PictureTargets* aim = targets ? &targets->pictures[k] : nullptr;
    // Rows decide how the drawing is laid. Given rows but no widest row, the columns are derived
    // from the trimmed drawing for that many rows; a widest row without rows is ignored, and the
    // printed box is used as if there were no targets.
    const std::optional<size_t> rows =
        aim ? (*aim)[Figure::kRows] : std::nullopt;
    const std::optional<size_t> widest =
        aim ? (*aim)[Figure::kWidestRow] : std::nullopt;
    const Drawing& drawing = drawings.drawings[k];
    // As the forge lays it: at the size the targets give, else in the box
    // its cells fill.
    picture.tint =
        rows ? DrawingAtSize(
                   drawing, *rows,
                   widest ? *widest : ColumnsFor(Trimmed(drawing), *rows))
             : DrawingUnder(drawing, BoxOfPrinted(picture.text));
    picture.overlap = PrintedOverlap(picture.text, picture.tint);
  }
  return true;
}

}  // namespace portrait
