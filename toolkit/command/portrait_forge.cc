// portrait_forge: makes and inspects the portrait source text.
#include <fmt/core.h>
#include <fmt/ranges.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "check/checker.h"
#include "check/compile.h"
#include "model/difference.h"
#include "images/drawing_file.h"
#include "check/figures.h"
#include "model/file.h"
#include "make/forge.h"
#include "images/image_file.h"
#include "images/image_mask.h"
#include "model/location.h"
#include "drawing/mask.h"
#include "model/model.h"
#include "images/preview.h"
#include "model/probe.h"
#include "check/rules.h"
#include "drawing/silhouette.h"
#include "model/source.h"
#include "make/targets.h"

namespace {

using namespace portrait;

// Exit codes: a rule could not be met, or input could not be read at all.
constexpr int kExitRule = 1;
constexpr int kExitInput = 2;

// Says `message` on standard error, under the tool's name.
void Complain(const std::string& message) {
  std::fprintf(stderr, "portrait_forge: %s\n", message.c_str());
}

// Says `diagnostic` about `file` on standard error, FILE:ROW:COL: first.
void ComplainAt(const std::string& file, std::string_view text,
                const Diagnostic& diagnostic) {
  std::fprintf(stderr, "%s\n", Format(file, text, diagnostic).c_str());
}

// Writes `text` to standard output in full; says why and returns false when
// it cannot.
bool WriteOut(std::string_view text) {
  const bool wrote =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && wrote)
    return true;
  Complain("cannot write to standard output");
  return false;
}

// Reads `path` into `text`; says why on stderr when it cannot.
bool ReadInput(const std::string& path, std::string* text) {
  std::string err;
  if (ReadFile(path, text, &err))
    return true;
  Complain(err);
  return false;
}

// How images are read into shapes, as the options give it.
struct ShapeCli {
  ShapeOptions options;
  std::string threshold = "otsu";  // otsu, mean or a level 0 to 255

  // The options with the threshold read; its validator passed.
  ShapeOptions Resolved() const {
    ShapeOptions resolved = options;
    if (threshold == "otsu") {
      resolved.threshold = ThresholdKind::kOtsu;
    } else if (threshold == "mean") {
      resolved.threshold = ThresholdKind::kMean;
    } else {
      resolved.threshold = ThresholdKind::kLevel;
      resolved.level = std::stoi(threshold);
    }
    return resolved;
  }
};

struct ForgeOptions {
  std::string source = "source/portrait.c";
  std::string output;
  CLI::Option* output_given = nullptr;  // -o, even with an empty path
  std::array<std::string, 3> masks = {
      "pictures/kestrel.txt", "pictures/heron.txt", "pictures/glass.txt"};
  std::string targets;      // a targets file, or none
  std::string write_masks;  // a directory for the cells found, or none
  ShapeCli shape;           // how images among the drawings are read
  bool to_stdout = false;
  bool quiet = false;
};

// Reads the source that gives main and the caption, the three drawings and
// the targets, if any.
bool ReadForgeInputs(const ForgeOptions& opt, std::string* text, Source* base,
                     std::vector<std::string>* caption,
                     std::array<Drawing, 3>* drawings, Targets* targets) {
  Diagnostic why;
  std::string err;
  if (!ReadInput(opt.source, text))
    return false;
  if (!ReadSource(*text, base, &why)) {
    ComplainAt(opt.source, *text, why);
    return false;
  }
  if (!ReadCaption(*text, *base, caption, &err)) {
    Complain(fmt::format("{}: {}", opt.source, err));
    return false;
  }
  if (!CheckBase(*base, *caption, &why)) {
    ComplainAt(opt.source, *text, why);
    return false;
  }
  const ShapeOptions shape = opt.shape.Resolved();
  for (size_t k = 0; k < kPictures; ++k) {
    std::string note;
    if (!LoadDrawing(opt.masks[k], shape, &(*drawings)[k], &note, &err)) {
      Complain(err);
      return false;
    }
    if (!note.empty() && !opt.quiet)
      std::fprintf(stderr, "%s\n", note.c_str());
  }
  if (!opt.targets.empty() && !LoadTargets(opt.targets, targets, &err)) {
    Complain(err);
    return false;
  }
  return true;
}

// The cells a printed picture fills: every character but a space.
Mask PrintedCells(const std::string& text, const std::string& name) {
  Mask printed;
  std::string err;
  if (!ParseMask(text, name, &printed, &err))
    printed.rows.clear();  // a picture with no cell overlaps nothing
  return printed;
}

// What the forge made of each drawing, on standard error.
void ReportForged(const Forged& forged) {
  for (size_t k = 0; k < kPictures; ++k) {
    const Layout& l = forged.layouts[k];
    const Mask& mask = forged.masks[k];
    std::fprintf(stderr,
                 "%s: starts at %zu, %zu codes, %zu rows, widest %zu, %zu "
                 "characters\n",
                 PictureName(k).c_str(), forged.probe[k],
                 forged.codes[k].size(), CountRows(l.text), WidestRow(l.text),
                 l.text.size());
    if (forged.searched[k])
      std::fprintf(stderr,
                   "%s: %zu x %zu cells, %zu changed from the drawing to meet "
                   "the targets, %.1f%% overlap with it\n",
                   mask.name.c_str(), mask.rows.size(), mask.Width(),
                   forged.departures[k].cells_changed,
                   forged.departures[k].overlap);
    std::fprintf(stderr,
                 "%s: %.1f%% overlap between the picture and its drawing\n",
                 mask.name.c_str(),
                 Overlap(PrintedCells(l.text, mask.name), forged.drawings[k]));
    if (forged.rows_unused[k] > 0)
      std::fprintf(stderr,
                   "%s: warning: the text ends %zu rows before the mask "
                   "does\n",
                   mask.name.c_str(), forged.rows_unused[k]);
  }
  std::fprintf(stderr,
               "%zu spare codes after picture 3, fixed point in %zu rounds\n",
               forged.spare, forged.rounds);
}

// Writes the cells each picture filled, as masks named like its drawing,
// into the --write-masks directory, when there is one.
// The file --write-masks writes picture `k`'s cells to: its drawing's name.
// An image's cells are a text mask: named like the image, as a .txt file.
std::string MaskPath(const ForgeOptions& opt, size_t k) {
  std::filesystem::path name = std::filesystem::path(opt.masks[k]).filename();
  std::string extension = name.extension().string();
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".png" || extension == ".jpg" || extension == ".jpeg")
    name.replace_extension(".txt");
  return (std::filesystem::path(opt.write_masks) / name).string();
}

// Whether each picture's cells have a file of their own to go to; says which
// do not.
bool MaskPathsDiffer(const ForgeOptions& opt) {
  if (opt.write_masks.empty())
    return true;
  for (size_t k = 0; k < kPictures; ++k)
    for (size_t j = k + 1; j < kPictures; ++j)
      if (MaskPath(opt, k) == MaskPath(opt, j)) {
        Complain(
            fmt::format("--write-masks: {} and {} would both be written "
                        "to {}; give the drawings different names",
                        opt.masks[k], opt.masks[j], MaskPath(opt, k)));
        return false;
      }
  return true;
}

bool WriteMasks(const ForgeOptions& opt, const Forged& forged) {
  if (opt.write_masks.empty())
    return true;
  for (size_t k = 0; k < kPictures; ++k) {
    const std::string path = MaskPath(opt, k);
    std::string err;
    if (!WriteFileAtomically(path, MaskText(forged.masks[k]), &err)) {
      Complain(err);
      return false;
    }
  }
  return true;
}

int RunForge(const ForgeOptions& opt) {
  const bool given = opt.output_given && opt.output_given->count() > 0;
  if (given && opt.output.empty()) {
    Complain("-o: cannot write to an empty path");
    return kExitInput;
  }
  if (!MaskPathsDiffer(opt))
    return kExitInput;
  std::string text, err;
  Source base;
  std::vector<std::string> caption;
  std::array<Drawing, 3> drawings;
  Targets targets;
  if (!ReadForgeInputs(opt, &text, &base, &caption, &drawings, &targets))
    return kExitInput;
  Forged forged;
  ForgeAims aims;
  aims.base_checked = true;  // ReadForgeInputs placed its faults in the file
  if (!opt.targets.empty())
    aims.targets = &targets;
  if (!ForgeSource(base, caption, drawings, aims, &forged, &err)) {
    Complain(err + "\nnothing was written");
    return kExitRule;
  }
  if (!opt.quiet)
    ReportForged(forged);
  if (opt.to_stdout)
    return WriteOut(forged.source) && WriteMasks(opt, forged) ? 0 : kExitInput;
  const std::string out = given ? opt.output : opt.source;
  if (!WriteFileAtomically(out, forged.source, &err)) {
    Complain(err);
    return kExitInput;
  }
  return WriteMasks(opt, forged) ? 0 : kExitInput;
}

struct MaskOptions {
  std::string image;
  std::string output;  // empty: standard output
  size_t width = 0;    // 0: by --rows, or the default width
  size_t rows = 0;
  ShapeCli shape;
  bool quiet = false;
};

// The width a mask gets when neither --width nor --rows is given.
constexpr size_t kDefaultMaskWidth = 80;

// Writes an image's mask, for touching up by hand before forging.
int RunMask(const MaskOptions& opt) {
  std::string err;
  Image image;
  if (!LoadImage(opt.image, &image, &err)) {
    Complain(err);
    return kExitInput;
  }
  const ShapeOptions shape = opt.shape.Resolved();
  const size_t width =
      opt.width == 0 && opt.rows == 0 ? kDefaultMaskWidth : opt.width;
  ImageMask made;
  if (!MaskOfImage(image, shape, width, opt.rows, &made, &err)) {
    Complain(err);
    return kExitRule;
  }
  if (!opt.quiet)
    std::fprintf(stderr,
                 "%s: %zu x %zu pixels, %s\n%s: %zu x %zu cells, %zu filled, "
                 "%.1f%% overlap with the drawing\n",
                 opt.image.c_str(), image.width, image.height,
                 Describe(made.found, shape).c_str(),
                 opt.output.empty() ? "mask" : opt.output.c_str(),
                 made.mask.rows.size(), made.mask.Width(), made.mask.Cells(),
                 made.overlap);
  const std::string text = MaskText(made.mask);
  if (opt.output.empty())
    return WriteOut(text) ? 0 : kExitInput;
  if (!WriteFileAtomically(opt.output, text, &err)) {
    Complain(err);
    return kExitInput;
  }
  return 0;
}

struct FitOptions {
  std::string source = "source/portrait.c";
  std::string mask;
  size_t codes = 1301;
};

// Reports how one mask takes the text: for drawing masks to size.
int RunFit(const FitOptions& opt) {
  std::string err, text;
  Source base;
  Mask mask;
  Diagnostic why;
  if (!ReadInput(opt.source, &text))
    return kExitInput;
  if (!ReadSource(text, &base, &why)) {
    ComplainAt(opt.source, text, why);
    return kExitInput;
  }
  std::vector<std::string> caption;
  if (!ReadCaption(text, base, &caption, &err)) {
    Complain(fmt::format("{}: {}", opt.source, err));
    return kExitInput;
  }
  if (!LoadMask(opt.mask, &mask, &err)) {
    Complain(err);
    return kExitInput;
  }
  Fit fit;
  size_t slots = 0;
  if (!FitAlone(base, caption, mask, opt.codes, &fit, &slots, &err)) {
    Complain(err);
    return kExitRule;
  }
  const double overlap =
      Overlap(CellsOfCodes(fit.codes, mask.name), DrawingOf(mask));
  const std::string report = fmt::format(
      "codes {}\nrows used {} of {}\ncells {}\ncells left {}\ntext {}\n"
      "overlap {:.1f}% between the picture and the mask\n",
      fit.codes.size(), fit.rows_used, mask.rows.size(), mask.Cells(),
      fit.cells_left, slots, overlap);
  return WriteOut(report) ? 0 : kExitInput;
}

// Reads FILE and checks it; says why and returns false when it cannot.
bool ReadAndCheck(const std::string& file, std::string* text,
                  Checked* checked) {
  Diagnostic why;
  if (!ReadInput(file, text))
    return false;
  if (!CheckSource(*text, checked, &why)) {
    ComplainAt(file, *text, why);
    return false;
  }
  return true;
}

struct CheckOptions {
  std::string file;
  std::vector<std::string> against;  // DIALECT=OUTPUT
  bool quiet = false;
  bool compile = false;  // also build the closure with real compilers
};

// Compares what a real build printed, in the file of `pair` (DIALECT=FILE),
// with the model. Returns 0 when they agree, else an exit code.
int CompareAgainst(const Checked& checked, const std::string& pair) {
  const size_t eq = pair.find('=');
  Dialect dialect;
  // The option's own check has passed.
  static_cast<void>(ParseDialect(pair.substr(0, eq), &dialect));
  const std::string path = pair.substr(eq + 1);
  std::string output;
  if (!ReadInput(path, &output))
    return kExitInput;
  const std::string diff = FirstDifference(
      checked.layouts[static_cast<size_t>(dialect)].text + "\n", output,
      fmt::format("model {}", DialectName(dialect)), path);
  if (diff.empty())
    return 0;
  std::fprintf(stderr, "%s: the %s build prints another text; %s\n",
               path.c_str(), DialectName(dialect), diff.c_str());
  return kExitRule;
}

// Builds `text` and its printed texts with $CC and $CXX and compares what
// each build prints with the model. Returns 0 when all agree, else an exit
// code: 2 when nothing could be built.
int CheckCompiled(const std::string& file, std::string_view text, bool quiet) {
  const Compilers compilers = CompilersFromEnvironment();
  CompileFailure failure;
  if (!CompileClosure(text, compilers, &failure)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), failure.message.c_str());
    return failure.cannot_build ? kExitInput : kExitRule;
  }
  if (quiet)
    return 0;
  return WriteOut(fmt::format("{}: the text and its three printed texts, "
                              "built by {} and {} in the three dialects, "
                              "print what the model predicts\n",
                              file, compilers.cc, compilers.cxx))
             ? 0
             : kExitInput;
}

// Checks every rule for the three pictures, and compares outputs of real
// builds against the model.
int RunCheck(const CheckOptions& opt) {
  std::string text;
  Checked checked;
  if (!ReadAndCheck(opt.file, &text, &checked))
    return kExitInput;
  std::fputs(FormatFaults(opt.file, text, checked.faults).c_str(), stderr);
  int status = checked.faults.empty() ? 0 : kExitRule;
  for (const std::string& pair : opt.against) {
    const int compared = CompareAgainst(checked, pair);
    status = std::max(status, compared);
  }
  if (opt.compile)
    status = std::max(status, CheckCompiled(opt.file, text, opt.quiet));
  if (status != 0 || opt.quiet)
    return status;
  return WriteOut(opt.file + ": all rules hold for the three pictures\n")
             ? 0
             : kExitInput;
}

struct StatsOptions {
  std::string file;
  bool json = false;
};

int RunStats(const StatsOptions& opt) {
  std::string text;
  Checked checked;
  if (!ReadAndCheck(opt.file, &text, &checked))
    return kExitInput;
  const Figures figures = Measure(checked);
  if (!checked.faults.empty())
    std::fprintf(stderr,
                 "%s: %zu faults found; portrait_forge check lists them\n",
                 opt.file.c_str(), checked.faults.size());
  return WriteOut(opt.json ? FiguresJson(figures) : FiguresTable(figures))
             ? 0
             : kExitInput;
}

struct ShowOptions {
  std::string file;
  std::string dialect = "c";
};

// Reads FILE and analyses it; says why and returns false when it cannot.
bool ReadAndAnalyse(const std::string& file, std::string* text,
                    Analysis* analysis) {
  Diagnostic why;
  if (!ReadInput(file, text))
    return false;
  if (Analyse(*text, analysis, &why))
    return true;
  ComplainAt(file, *text, why);
  return false;
}

// Whether picture `k` of the analysed `text` can be laid out as its build
// prints it; says at its place why not: a row break with nothing to
// continue, or more than the program's buffer holds.
bool LaidOut(const std::string& file, std::string_view text,
             const Analysis& analysis, size_t k) {
  const Layout& layout = analysis.layouts[k];
  if (analysis.status[k] == PictureStatus::kCutShort) {
    ComplainAt(file, text,
               Diagnostic{analysis.program.At(layout.steps.back().code),
                          fmt::format("{}: a row break inside the literal has "
                                      "no character to continue; the build "
                                      "cannot lay its picture out",
                                      PictureName(k))});
    return false;
  }
  if (layout.over_limit) {
    ComplainAt(file, text,
               Diagnostic{analysis.CodeAt(k, kOutputLimit),
                          fmt::format("{} prints more than {} characters; the "
                                      "build overruns its buffer",
                                      PictureName(k), kOutputLimit)});
    return false;
  }
  return true;
}

// Prints what the build in one dialect prints, without compiling. A file
// that check and stats cannot read is refused the same way; a picture the
// program cannot lay out is a rule that fails.
int RunShow(const ShowOptions& opt) {
  Dialect dialect;
  // The option's own check has passed.
  static_cast<void>(ParseDialect(opt.dialect, &dialect));
  const size_t k = static_cast<size_t>(dialect);
  std::string text;
  Analysis analysis;
  if (!ReadAndAnalyse(opt.file, &text, &analysis))
    return kExitInput;
  if (!LaidOut(opt.file, text, analysis, k))
    return kExitRule;
  return WriteOut(analysis.layouts[k].text + "\n") ? 0 : kExitInput;
}

struct PreviewOptions {
  std::string file;
  std::string output;
  std::vector<std::string> drawings;  // none, or one for each picture
  ShapeCli shape;
  PreviewStyle style;
  bool quiet = false;
};

// Reads what each build of FILE prints; says why and returns false when a
// picture cannot be laid out.
bool ReadPrinted(const std::string& file, std::array<std::string, 3>* printed) {
  std::string text;
  Analysis analysis;
  if (!ReadAndAnalyse(file, &text, &analysis))
    return false;
  for (size_t k = 0; k < kPictures; ++k) {
    if (!LaidOut(file, text, analysis, k))
      return false;
    (*printed)[k] = analysis.layouts[k].text + "\n";
  }
  return true;
}

// The pictures of a preview: each under its dialect's name, with its
// drawing scaled to the picture's rows and widest row when drawings are
// given.
bool PreviewPictures(const PreviewOptions& opt,
                     const std::array<std::string, 3>& printed,
                     std::vector<PreviewPicture>* pictures) {
  const ShapeOptions shape = opt.shape.Resolved();
  for (size_t k = 0; k < kPictures; ++k) {
    PreviewPicture picture;
    for (char c : std::string(DialectName(kDialects[k])))
      picture.title += static_cast<char>(std::toupper(c));
    picture.text = printed[k];
    if (!opt.drawings.empty()) {
      Drawing drawing;
      std::string note, err;
      if (!LoadDrawing(opt.drawings[k], shape, &drawing, &note, &err)) {
        Complain(err);
        return false;
      }
      // The printed text without the newline puts adds.
      const std::string text = printed[k].substr(0, printed[k].size() - 1);
      picture.drawing =
          Scaled(Trimmed(drawing), CountRows(text), WidestRow(text));
    }
    pictures->push_back(std::move(picture));
  }
  return true;
}

// Renders the three printed pictures side by side into a PNG file.
int RunPreview(const PreviewOptions& opt) {
  std::array<std::string, 3> printed;
  if (!ReadPrinted(opt.file, &printed))
    return kExitInput;
  std::vector<PreviewPicture> pictures;
  if (!PreviewPictures(opt, printed, &pictures))
    return kExitInput;
  Image image;
  PreviewGeometry geometry;
  std::string png, err;
  if (!RenderPreview(pictures, opt.style, &image, &geometry, &err)) {
    Complain(fmt::format("{}: {}", opt.output, err));
    return kExitInput;
  }
  if (!EncodePng(image, &png, &err) ||
      !WriteFileAtomically(opt.output, png, &err)) {
    Complain(err);
    return kExitInput;
  }
  if (!opt.quiet)
    std::fprintf(stderr, "%s: %zu x %zu pixels, cells of %zu x %zu\n",
                 opt.output.c_str(), image.width, image.height,
                 geometry.cell_width, geometry.cell_height);
  return 0;
}

// The dialect names, for the options that take one.
std::vector<std::string> DialectNames() {
  std::vector<std::string> names;
  for (Dialect d : kDialects)
    names.push_back(DialectName(d));
  return names;
}

// Accepts DIALECT=FILE with a known dialect.
const CLI::Validator kDialectAndFile(
    [](std::string& pair) -> std::string {
      const size_t eq = pair.find('=');
      Dialect dialect;
      if (eq == std::string::npos || eq + 1 == pair.size() ||
          !ParseDialect(pair.substr(0, eq), &dialect))
        return "takes DIALECT=FILE with DIALECT c, c++98 or c++11, not '" +
               pair + "'";
      return "";
    },
    "DIALECT=FILE");

// Accepts otsu, mean or a level from 0 to 255.
const CLI::Validator kThreshold(
    [](std::string& value) -> std::string {
      if (value == "otsu" || value == "mean")
        return "";
      const bool digits = !value.empty() && value.size() <= 3 &&
                          std::all_of(value.begin(), value.end(), [](char c) {
                            return c >= '0' && c <= '9';
                          });
      if (digits && std::stoi(value) <= 255)
        return "";
      return "takes otsu, mean or a level from 0 to 255, not '" + value + "'";
    },
    "otsu|mean|0-255");

// Accepts a finite number: a range check passes NaN, which compares false
// with any bound.
const CLI::Validator kFinite(
    [](std::string& value) -> std::string {
      double number = 0;
      try {
        number = std::stod(value);
      } catch (const std::exception&) {
        return "takes a number, not '" + value + "'";
      }
      return std::isfinite(number)
                 ? ""
                 : "takes a finite number, not '" + value + "'";
    },
    "FINITE");

// The options that say how an image is read into a shape.
void AddShapeOptions(CLI::App* cmd, ShapeCli& opt) {
  cmd->add_option("--threshold", opt.threshold,
                  "Brightness that parts the shape from the ground, in linear "
                  "light: otsu (Otsu's method), mean, or a level from 0 "
                  "(black) to 255 (white). The ground is the side that holds "
                  "most of the border. Not used when the image has "
                  "transparent pixels: alpha under 0.5 is then the ground")
      ->capture_default_str()
      ->check(kThreshold);
  cmd->add_flag("--invert", opt.options.invert,
                "Take the other side as the shape: the side the border "
                "holds, or the transparent part");
  cmd->add_option("--font-ratio", opt.options.font_ratio,
                  "A character cell's width over its height")
      ->capture_default_str()
      ->check(kFinite & CLI::Range(0.1, 10.0));
  cmd->add_option("--coverage", opt.options.coverage,
                  "The share of a cell the shape must cover to fill it")
      ->capture_default_str()
      ->check(kFinite & CLI::Range(0.001, 1.0));
  cmd->add_option("--outline", opt.options.outline,
                  "Draw an outline this many cells thick instead of the "
                  "whole shape")
      ->check(CLI::Range(size_t{1}, size_t{100}));
  cmd->add_flag("--dither", opt.options.dither,
                "Shade the shape's mid-tones with gaps (Floyd-Steinberg) "
                "instead of filling it whole; specks are then kept");
}

CLI::App* AddMask(CLI::App& app, MaskOptions& opt, bool full) {
  CLI::App* cmd = app.add_subcommand(
      "mask",
      "Write the text mask of a PNG or JPEG image, to touch up by hand "
      "before forging.");
  if (!full)
    return cmd;
  cmd->footer(
      "Transparent pixels are the ground; without them the shape is found by "
      "brightness. Specks of fewer than three cells are cleared, one-cell "
      "holes filled and empty margins trimmed. What was found goes to "
      "standard error. Exit status: 0 written, 1 the shape fills no cell or "
      "the mask would be over 2000 cells a side, 2 the image cannot be read "
      "or the mask not written.");
  cmd->add_option("image", opt.image, "The image, PNG or JPEG")->required();
  cmd->add_option("-o,--output", opt.output,
                  "Where to write the mask (default: standard output)");
  CLI::Option* width =
      cmd->add_option("--width", opt.width,
                      fmt::format("Columns of the mask (default {}); the rows "
                                  "follow the image's proportions",
                                  kDefaultMaskWidth))
          ->check(CLI::Range(size_t{1}, kMostMaskSide));
  cmd->add_option("--rows", opt.rows,
                  "Rows of the mask instead; the columns follow")
      ->check(CLI::Range(size_t{1}, kMostMaskSide))
      ->excludes(width);
  AddShapeOptions(cmd, opt.shape);
  cmd->add_flag("-q,--quiet", opt.quiet, "Do not report what was found");
  return cmd;
}

CLI::App* AddForge(CLI::App& app, ForgeOptions& opt, bool full) {
  CLI::App* cmd = app.add_subcommand(
      "forge",
      "Write the source text anew from the three drawings (text masks or "
      "PNG or JPEG images), each scaled so that the program text fills it.");
  if (!full)
    return cmd;
  cmd->add_option("--source", opt.source,
                  "Source text that gives main, the caption and the "
                  "directives")
      ->capture_default_str();
  opt.output_given =
      cmd->add_option("-o,--output", opt.output,
                      "Where to write (default: the --source file itself)");
  cmd->add_option("--c", opt.masks[0],
                  "Drawing of picture 1, the C build's: a text mask, or a PNG "
                  "or JPEG image")
      ->capture_default_str();
  cmd->add_option("--cxx98", opt.masks[1],
                  "Drawing of picture 2, the C++98 build's: a text mask, or a "
                  "PNG or JPEG image")
      ->capture_default_str();
  cmd->add_option("--cxx11", opt.masks[2],
                  "Drawing of picture 3, the C++11 build's: a text mask, or a "
                  "PNG or JPEG image")
      ->capture_default_str();
  cmd->add_option("--targets", opt.targets,
                  "A file of figures to meet exactly, of the shape stats "
                  "--json prints (any of its keys); each picture it names is "
                  "searched until its figures are these")
      ->check(CLI::ExistingFile);
  cmd->add_option("--write-masks", opt.write_masks,
                  "Also write the cells each picture filled, at its size, as "
                  "masks named like the drawings (an image's as NAME.txt), "
                  "into this directory")
      ->check(CLI::ExistingDirectory);
  AddShapeOptions(cmd, opt.shape);
  cmd->add_flag("--stdout", opt.to_stdout,
                "Print the new source text instead of writing a file");
  cmd->add_flag("-q,--quiet", opt.quiet, "Do not report the pictures");
  return cmd;
}

CLI::App* AddFit(CLI::App& app, FitOptions& opt, bool full) {
  CLI::App* cmd = app.add_subcommand(
      "fit",
      "Fit one mask alone and report the codes it takes, for drawing "
      "masks to size.");
  if (!full)
    return cmd;
  cmd->add_option("mask", opt.mask, "The mask")->required();
  cmd->add_option("--source", opt.source, "Source text that gives main")
      ->capture_default_str();
  cmd->add_option("--codes", opt.codes,
                  "Code characters of all pictures in the text")
      ->capture_default_str()
      ->check(CLI::Range(size_t{0}, kPictures * kOutputLimit));
  return cmd;
}

CLI::App* AddCheck(CLI::App& app, CheckOptions& opt, bool full) {
  CLI::App* cmd = app.add_subcommand(
      "check", "Check every rule of a source text, for the three pictures.");
  if (!full)
    return cmd;
  cmd->footer(
      "Prints each fault as FILE:ROW:COL: RULE: what was found. The rules:\n" +
      RulesHelp() +
      "Exit status: 0 all holds, 1 a rule fails, --against differs or a "
      "--compile build fails or differs, 2 the file cannot be read as a "
      "source of this kind or --compile cannot run a compiler.");
  cmd->add_option("file", opt.file, "The source text")->required();
  cmd->add_option("--against", opt.against,
                  "DIALECT=FILE: also compare what a real build printed (c, "
                  "c++98 or c++11) with the model")
      ->check(kDialectAndFile);
  cmd->add_flag("--compile", opt.compile,
                "also build the text and its printed texts with $CC and $CXX "
                "(default gcc, g++) in the three dialects, run them, and "
                "compare with the model");
  cmd->add_flag("-q,--quiet", opt.quiet, "Say nothing when all holds");
  return cmd;
}

CLI::App* AddStats(CLI::App& app, StatsOptions& opt, bool full) {
  CLI::App* cmd = app.add_subcommand(
      "stats", "Print the figures of a source text and of its three pictures.");
  if (!full)
    return cmd;
  cmd->add_option("file", opt.file, "The source text")->required();
  cmd->add_flag("--json", opt.json, "Print them as JSON");
  return cmd;
}

CLI::App* AddShow(CLI::App& app, ShowOptions& opt, bool full) {
  CLI::App* cmd = app.add_subcommand(
      "show", "Print exactly what the build in one dialect prints.");
  if (!full)
    return cmd;
  cmd->add_option("file", opt.file, "The source text")->required();
  cmd->add_option("--dialect", opt.dialect, "c, c++98 or c++11")
      ->capture_default_str()
      ->check(CLI::IsMember(DialectNames()));
  return cmd;
}

CLI::App* AddPreview(CLI::App& app, PreviewOptions& opt, bool full) {
  CLI::App* cmd = app.add_subcommand(
      "preview",
      "Render what the three builds print, side by side, into a PNG image.");
  if (!full)
    return cmd;
  cmd->add_option("file", opt.file, "The source text")->required();
  cmd->add_option("-o,--output", opt.output, "The PNG file to write")
      ->required();
  cmd->add_option("--drawings", opt.drawings,
                  "The three drawings (text masks or images) the pictures "
                  "were made from, in the order C, C++98, C++11: each is "
                  "tinted behind its picture's text, scaled to its rows and "
                  "widest row")
      ->expected(3);
  AddShapeOptions(cmd, opt.shape);
  cmd->add_option("--font", opt.style.font, "A monospaced TrueType font")
      ->capture_default_str()
      ->check(CLI::ExistingFile);
  cmd->add_option("--font-size", opt.style.pixel_size,
                  "The font's size in pixels")
      ->capture_default_str()
      ->check(CLI::Range(size_t{4}, size_t{64}));
  cmd->add_flag("-q,--quiet", opt.quiet, "Do not report the image's size");
  return cmd;
}

// The names of the app's verbs.
std::vector<std::string> VerbNames(CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub :
       app.get_subcommands([](CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

// Parses the command line and runs the verb it names.
int Main(int argc, char** argv) {
  CLI::App app{
      "Makes and inspects the portrait source text: a program that "
      "prints itself as a picture."};
  app.require_subcommand(1);
  // Only the verb named gets its options: setting up every verb's would
  // cost each run more than some verbs take to do their work.
  const std::string named = argc > 1 ? argv[1] : "";
  app.set_version_flag("--version", "portrait_forge " PORTRAIT_VERSION);
  ForgeOptions forge;
  MaskOptions mask;
  FitOptions fit;
  CheckOptions check;
  StatsOptions stats;
  ShowOptions show;
  PreviewOptions preview;
  CLI::App* forge_cmd = AddForge(app, forge, named == "forge");
  CLI::App* mask_cmd = AddMask(app, mask, named == "mask");
  CLI::App* fit_cmd = AddFit(app, fit, named == "fit");
  CLI::App* check_cmd = AddCheck(app, check, named == "check");
  CLI::App* stats_cmd = AddStats(app, stats, named == "stats");
  CLI::App* show_cmd = AddShow(app, show, named == "show");
  CLI::App* preview_cmd = AddPreview(app, preview, named == "preview");
  const std::vector<std::string> verbs = VerbNames(app);
  if (argc > 1 && argv[1][0] != '-' &&
      std::find(verbs.begin(), verbs.end(), argv[1]) == verbs.end()) {
    Complain(
        fmt::format("unknown command '{}'; the commands are {} (see "
                    "--help)",
                    argv[1], fmt::join(verbs, ", ")));
    return kExitInput;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kExitInput;
  }
  if (forge_cmd->parsed())
    return RunForge(forge);
  if (mask_cmd->parsed())
    return RunMask(mask);
  if (fit_cmd->parsed())
    return RunFit(fit);
  if (check_cmd->parsed())
    return RunCheck(check);
  if (stats_cmd->parsed())
    return RunStats(stats);
  if (show_cmd->parsed())
    return RunShow(show);
  if (preview_cmd->parsed())
    return RunPreview(preview);
  return kExitInput;
}

}  // namespace

int main(int argc, char** argv) {
  // No input may end the tool with an abort: whatever escapes is said and
  // exits as input that cannot be handled.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    Complain(fmt::format("internal error: {}", e.what()));
  } catch (...) {
    Complain("internal error");
  }
  return kExitInput;
}
