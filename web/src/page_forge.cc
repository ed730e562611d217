#include "page_forge.h"

#include <fmt/core.h>


#include "check/checker.h"
#include "check/figures.h"
#include "drawing/file_kind.h"
#include "drawing/image.h"
#include "drawing/mask.h"
#include "images/drawing_file.h"  // its bound only: nothing of it is linked
#include "make/base.h"
#include "make/forge.h"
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

// Checks `text` and fills what the page shows of it into `result`, the
// overlaps aside.
bool Show(const std::string& file, const std::string& text,
          const std::array<Drawing, kPictures>& drawings, PageResult* result,
          std::string* err) {
  Checked checked;
  Diagnostic why;
  if (!CheckSource(text, &checked, &why)) {
    *err = Format(file, text, why);
    return false;
  }
  result->source = text;
  for (size_t k = 0; k < kPictures; ++k) {
    PagePicture& picture = result->pictures[k];
    picture.text = checked.layouts[k].text;
    picture.rows = CountRows(picture.text);
    picture.width = WidestRow(picture.text);
    picture.tint = Scaled(Trimmed(drawings[k]), picture.rows, picture.width);
  }
  result->holds = checked.faults.empty();
  result->verdict = result->holds
                        ? file + ": all rules hold for the three pictures\n"
                        : FormatFaults(file, text, checked.faults);
  result->figures = FiguresTable(Measure(checked));
  return true;
}

}  // namespace

PageFileKind SniffPageFile(const std::string& bytes, const std::string& name,
                           std::string* err) {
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
  if (const char* named = FormatNamed(name)) {
    *err = NamedAsAnImage(bytes, name, named);
    return PageFileKind::kNone;
  }
  if (SniffFile(bytes) == FileKind::kOther) {
    *err = NeitherImageNorMask(bytes, name);
    return PageFileKind::kNone;
  }
  if (bytes.size() > kMaxInputBytes) {
    *err = fmt::format("{}: a text mask of more than {} bytes", name,
                       kMaxInputBytes);
    return PageFileKind::kNone;
  }
  return PageFileKind::kMask;
}

bool ReadPageDrawing(const PageDrawing& page, const ShapeOptions& shape,
                     Drawing* drawing, std::string* note, std::string* err) {
  note->clear();
  if (!page.image) {
    if (SniffPageFile(page.mask, page.name, err) != PageFileKind::kMask) {
      if (err->empty())
        *err = page.name + ": an image, not a text mask";
      return false;
    }
    Mask mask;
    if (!ParseMask(page.mask, page.name, &mask, err))
      return false;
    *drawing = DrawingOf(mask);
    return true;
  }
  if (!ImageSizeFits(page.name, page.width, page.height, err))
    return false;
  if (page.rgba.size() != page.width * page.height * 4) {
    *err = fmt::format("{}: {} bytes of pixels for {} x {} pixels of RGBA",
                       page.name, page.rgba.size(), page.width, page.height);
    return false;
  }
  Image image;
  image.name = page.name;
  image.width = page.width;
  image.height = page.height;
  image.channels = 4;
  image.pixels = page.rgba;
  ShapeFound found;
  if (!DrawingOfImage(image, shape, kImageDrawingColumns, drawing, &found, err))
    return false;
  *note = fmt::format("{}: {} x {} pixels, {}", page.name, image.width,
                      image.height, Describe(found, shape));
  return true;
}

bool ReadForgeInputs(const std::string& file, const std::string& text,
                     const std::string& targets_name,
                     const std::string& targets, ForgeInputs* inputs,
                     std::string* err) {
  BaseReadFailure fault;
  if (!ReadBase(text, BaseCheck::kForging, &inputs->base, &fault)) {
    *err = fault.placed ? Format(file, text, fault.diagnostic)
                        : fmt::format("{}: {}", file, fault.diagnostic.message);
    return false;
  }
  inputs->aimed = !targets.empty();
  return !inputs->aimed ||
         ParseTargets(targets, targets_name, &inputs->targets, err);
}

bool ForgeFrom(const ForgeInputs& inputs,
               const std::array<Drawing, kPictures>& drawings, Forged* forged,
               std::string* err) {
  ForgeAims aims;
  aims.base_checked = true;  // ReadForgeInputs checked it
  if (inputs.aimed)
    aims.targets = &inputs.targets;
  aims.rows = inputs.rows;
  aims.width = inputs.width;
  return ForgeWithTones(inputs.base, drawings, aims,
                        forged, err);
}

bool ForgeForPage(const ForgeInputs& inputs,
                  const std::array<Drawing, kPictures>& drawings, PageResult* result,
                  std::string* err) {
  Forged forged;
  if (!ForgeFrom(inputs, drawings, &forged, err) ||
      !Show("portrait.c", forged.source, drawings, result, err))
    return false;
  for (size_t k = 0; k < kPictures; ++k) {
    PagePicture& picture = result->pictures[k];
    picture.overlap = PrintedOverlap(picture.text, forged.drawings[k]);
  }
  result->report =
      fmt::format("{} spare codes after picture 3, fixed point in {} rounds",
                  forged.spare, forged.rounds);
  return true;
}

bool ShowForPage(const std::string& file, const std::string& text,
                 const std::array<Drawing, kPictures>& drawings, PageResult* result,
                 std::string* err) {
  if (!Show(file, text, drawings, result, err))
    return false;
  for (size_t k = 0; k < kPictures; ++k) {
    PagePicture& picture = result->pictures[k];
    picture.overlap = PrintedOverlap(picture.text, picture.tint);
  }
  return true;
}

}  // namespace portrait
