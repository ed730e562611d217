// The verbs of images: mask, an image's cells as a text mask, and preview,
// the printed pictures rendered into a PNG.
#include <fmt/core.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "check/analysis.h"
#include "check/printed.h"
#include "command/help_format.h"
#include "command/report.h"
#include "command/shape_options.h"
#include "command/verbs.h"
#include "drawing/mask.h"
#include "images/image_file.h"
#include "images/image_mask.h"
#include "images/png.h"
#include "images/preview.h"
#include "images/preview_pictures.h"
#include "model/file.h"

namespace portrait {

namespace {

// What the command line sets for mask: SetUpMask binds options to these fields and RunMask reads
// them after parsing. At most one of width, rows and terminal is given, as their options exclude
// one another.
struct MaskOptions {
  std::string image;
  std::string output;  // empty: standard output
  size_t width = 0;    // 0: by --rows, or the default width
  size_t rows = 0;
  bool terminal = false;  // as wide as the terminal
  ShapeCli shape;
  bool quiet = false;
};

// The width a mask gets when neither --width nor --rows is given.
constexpr size_t kDefaultMaskWidth = 80;

// Writes `bytes` to `output`, standard output for kStandardOutput;
// `failure` says why when it cannot.
bool WriteOutput(const std::string& output, const std::string& bytes,
                 Failure* failure) {
  if (output == kStandardOutput)
    return WriteOut(bytes, failure);
  std::string err;
  if (WriteFileAtomically(output, bytes, &err))
    return true;
  *failure = InputFailure(std::move(err));
  return false;
}

// Writes an image's mask, for touching up by hand before forging.
int RunMask(const MaskOptions& opt) {
  // A missing -o and a plain - mean the same, so both are settled into one flag for the steps
  // below.
  const bool to_stdout = opt.output.empty() || opt.output == kStandardOutput;
  Failure failure;
  // The output is held against the input before anything is read, so a clash ends the run with
  // nothing written.
  if (!OutputsApart({to_stdout ? NamedFile{"", std::string(kStandardOutput)}
                               : NamedFile{"-o", opt.output}},
                    {{"", opt.image}}, &failure))
    return Fail(failure);
  std::string err;
  Image image;
  std::string bytes;
  // Decoding is skipped when reading fails, so err holds the message of the step that failed.
  if (!ReadRegularFile(opt.image, &bytes, &err, kMaxImageFileBytes) ||
      !DecodeImage(bytes, opt.image, &image, &err))
    return Fail(InputFailure(err));
  // Taken now because the next line lets the bytes go, while the report at the end still names the
  // format.
  const ImageFormat image_format = SniffImage(bytes);
  // The encoded file need not stay in memory beside the pixels; clear() would usually keep the
  // capacity.
  bytes = std::string();
  const ShapeOptions shape = opt.shape.Resolved();
  // With no size option this is 80 with rows 0; --width 60 gives 60 with rows 0; --rows 30 gives 0
  // with rows 30, so the columns follow. The terminal is asked about first, since its flag leaves
  // both counts at 0, and through HelpWidth it gives at least 40.
  const size_t width = opt.terminal                      ? HelpWidth()
                       : opt.width == 0 && opt.rows == 0 ? kDefaultMaskWidth
                                                         : opt.width;
  ImageMask made;
  if (!MaskOfImage(image, shape, width, opt.rows, &made, &failure))
    return Fail(failure);
  // Only this text goes to standard output; the report goes to standard error, so a piped mask
  // carries no extra lines.
  const std::string text = MaskText(made.mask);
  if (!(to_stdout ? WriteOut(text, &failure)
                  : WriteOutput(opt.output, text, &failure)))
    return Fail(failure);
  // Said once the mask is where it was to go.
  if (!opt.quiet)
    std::fprintf(stderr,
                 "%s: a %s image, %zu x %zu pixels, %s\n%s: %zu x %zu cells, "
                 "%zu filled, %.1f%% overlap with the drawing\n",
                 opt.image.c_str(), FormatName(image_format), image.width,
                 image.height, Describe(made.found, shape).c_str(),
                 to_stdout ? "mask" : opt.output.c_str(), made.mask.rows.size(),
                 made.mask.Width(), made.mask.Cells(), made.overlap);
  return 0;
}

// What the command line sets for preview. The options change only the font and its size in style;
// RunPreview picks the palette itself.
struct PreviewOptions {
  std::string file;
  std::string output;
  std::vector<std::string> drawings;  // none, or one for each picture
  ShapeCli shape;
  PreviewStyle style;
  bool quiet = false;
};

// Renders the three printed pictures side by side into a PNG file.
int RunPreview(const PreviewOptions& opt) {
  // The font is listed beside the source because it is read as well, so -o must not name it.
  std::vector<NamedFile> inputs = {{"", opt.file}, {"--font", opt.style.font}};
  for (const std::string& drawing : opt.drawings)
    inputs.push_back({"--drawings", drawing});
  Failure failure;
  if (!OutputsApart({{opt.output == kStandardOutput ? "" : "-o", opt.output}},
                    inputs, &failure))
    return Fail(failure);
  // The name used in messages and the report, where a bare - would say little.
  const std::string shown =
      opt.output == kStandardOutput ? "preview" : opt.output;
  std::string text, png, err;
  if (!ReadInput(opt.file, &text, &failure))
    return Fail(failure);
  Analysis analysis;
  std::array<std::string, kPictures> printed;
  // ReadPrinted works from the analysis, so it runs only once Analyse has succeeded. A failure of
  // either is about the source, so it is placed with the file's name and text before it is
  // reported.
  if (!Analyse(text, &analysis, &failure) ||
      !ReadPrinted(analysis, &printed, &failure))
    return Fail(Placed(failure, opt.file, text));
  std::vector<PreviewPicture> pictures;
  std::vector<std::string> paths;
  std::vector<ShapeOptions> shapes;
  // Each value starts from the shared shape options and yields a path and a shape of its own. Both
  // lists grow together, so an index means the same drawing in each; without --drawings both stay
  // empty.
  for (const std::string& given : opt.drawings) {
    std::string path;
    ShapeOptions own;
    if (!DrawingSpec("--drawings", given, opt.shape.Resolved(), &path, &own,
                     &err))
      return Fail(InputFailure(err));
    paths.push_back(path);
    shapes.push_back(own);
  }
  if (!PreviewPictures(printed, paths, shapes, &pictures, &failure))
    return Fail(failure);
  Image image;
  PreviewGeometry geometry;
  // A copy, as opt is const. The background of the shape options chooses the palette, even when no
  // drawings are given: dark for kDark, light for anything else.
  PreviewStyle style = opt.style;
  style.palette = opt.shape.Resolved().background == Background::kDark
                      ? kDarkPalette
                      : kLightPalette;
  if (!RenderPreview(pictures, style, &image, &geometry, &err))
    return Fail(InputFailure(fmt::format("{}: {}", shown, err)));
  // The whole PNG is built in memory before the output is written, so a failure up to here leaves
  // an existing file as it was.
  if (!EncodePng(image, &png, &err))
    return Fail(InputFailure(err));
  if (!WriteOutput(opt.output, png, &failure))
    return Fail(failure);
  if (!opt.quiet)
    std::fprintf(stderr, "%s: %zu x %zu pixels, cells of %zu x %zu\n",
                 shown.c_str(), image.width, image.height, geometry.cell_width,
                 geometry.cell_height);
  return 0;
}

}  // namespace

// Declares the options and returns the function that runs the verb. CLI11 keeps references to the
// fields of opt, and the returned function shares ownership of it, so that function must be kept
// through parsing and called only afterwards.
VerbRun SetUpMask(CLI::App* cmd) {
  auto opt = std::make_shared<MaskOptions>();
  cmd->footer(
      "Transparent pixels are the ground; without them the shape is found by "
      "brightness. Specks of fewer than three cells are cleared, one-cell "
      "holes filled and empty margins trimmed. What was found goes to "
      "standard error once the mask is written. Exit status: 0 written, 1 "
      "the shape fills no cell or the mask would be over 2000 cells a side, "
      "2 the image cannot be read or the mask not written.");
  cmd->add_option("image", opt->image,
                  "The image: PNG, JPEG, GIF, WebP, BMP, TIFF or PNM")
      ->required();
  cmd->add_option("-o,--output", opt->output,
                  "Where to write the mask (default, or -: standard output)");
  // Kept so that the later options can exclude it. CLI11 makes an exclusion hold both ways, so
  // --width need not name --rows or --terminal in turn.
  CLI::Option* width =
      cmd->add_option("--width", opt->width,
                      fmt::format("Columns of the mask (default {}); the rows "
                                  "follow the image's proportions",
                                  kDefaultMaskWidth))
          ->transform(Limited("mask", "--width"));
  CLI::Option* rows =
      cmd->add_option("--rows", opt->rows,
                      "Rows of the mask instead; the columns follow")
          ->transform(Limited("mask", "--rows"))
          ->excludes(width);
  cmd->add_flag("--terminal", opt->terminal,
                "As wide as the terminal instead (COLUMNS, or 80, when "
                "standard output is not one)")
      ->excludes(width)
      ->excludes(rows);
  AddShapeOptions(cmd, opt->shape);
  cmd->add_flag("-q,--quiet", opt->quiet, "Do not report what was found");
  return [opt] { return RunMask(*opt); };
}

// Works as SetUpMask does: the returned function keeps alive the struct that parsing writes to.
// Unlike a mask, a PNG has no default destination, so - must be given to send it to standard
// output.
VerbRun SetUpPreview(CLI::App* cmd) {
  auto opt = std::make_shared<PreviewOptions>();
  cmd->add_option("file", opt->file, "The source text")->required();
  cmd->add_option("-o,--output", opt->output,
                  "The PNG file to write (-: standard output)")
      ->required();
  cmd->add_option("--drawings", opt->drawings,
                  "The three drawings (text masks or images) the pictures "
                  "were made from, in the order C, C++98, C++11: each is "
                  "tinted behind its picture's text, scaled to its rows and "
                  "widest row")
      ->expected(3);
  AddShapeOptions(cmd, opt->shape);
  // The default in style is shown in the help. A font named on the command line must exist, or
  // parsing fails before RunPreview starts; the default itself is not checked here.
  cmd->add_option("--font", opt->style.font, "A monospaced TrueType font")
      ->capture_default_str()
      ->check(CLI::ExistingFile);
  cmd->add_option("--font-size", opt->style.pixel_size,
                  "The font's size in pixels")
      ->capture_default_str()
      ->transform(Limited("preview", "--font-size"));
  cmd->add_flag("-q,--quiet", opt->quiet, "Do not report the image's size");
  return [opt] { return RunPreview(*opt); };
}

}  // namespace portrait
