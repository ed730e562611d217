#include "page_forge.h"

#include <fmt/core.h>

#include <algorithm>
#include <string_view>

#include "check/checker.h"
#include "check/figures.h"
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

using namespace std::string_view_literals;

// How far into a file its bytes are looked at to tell text from binary, as
// the command looks.
constexpr size_t kSniffBytes = 512;

// Whether the first bytes of `bytes` hold a control character no text mask
// has (the tab, line feed and carriage return are a mask's).
bool HoldsControlCharacters(std::string_view bytes) {
  bytes = bytes.substr(0, kSniffBytes);
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t' && c != '\n' && c != '\r') || u == 127;
  });
}

// The formats the command reads, as its messages list them.
constexpr const char* kFormatsRead = "PNG, JPEG, GIF, WebP, BMP, TIFF or PNM";

// What a file in a format the page does not read is, by its first bytes:
// the command's message for a file that is no image, and for TIFF and PNM,
// which the browser cannot decode, where to read them.
// The image the command reads and the browser cannot decode that `b` is:
// "a TIFF image", "a PNM image", or null.
const char* BrowserCannotDecode(std::string_view b) {
  if (b.starts_with("II*\0"sv) || b.starts_with("MM\0*"sv))
    return "a TIFF image";
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
      (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t'))
    return "a PNM image";
  return nullptr;
}

std::string NotAnImage(std::string_view b, const std::string& name) {
  if (b.empty())
    return name + ": empty file; not a " + kFormatsRead + " image";
  if (const char* what = BrowserCannotDecode(b))
    return name + ": " + what +
           "; the page reads PNG, JPEG, GIF, WebP and BMP, which the browser "
           "decodes (portrait_forge reads TIFF and PNM too)";
  return name + ": not a " + kFormatsRead + " image";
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
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"sv))
    return PageFileKind::kPng;
  if (bytes.starts_with("\xFF\xD8\xFF"sv))
    return PageFileKind::kJpeg;
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
    return PageFileKind::kGif;
  if (bytes.starts_with("RIFF") && bytes.size() >= 12 &&
      bytes.substr(8, 4) == "WEBP")
    return PageFileKind::kWebp;
  if (bytes.starts_with("BM") && bytes.size() >= 10 &&
      bytes.substr(6, 4) == "\0\0\0\0"sv)
    return PageFileKind::kBmp;
  if (BrowserCannotDecode(bytes)) {
    *err = NotAnImage(bytes, name);
    return PageFileKind::kNone;
  }
  if (HoldsControlCharacters(bytes)) {
    *err = NotAnImage(bytes, name) + ", nor a text mask";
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
