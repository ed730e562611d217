// The verbs that make a source: forge, and fit for drawing masks to size.
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command/built_in.h"
#include "command/report.h"
#include "command/shape_options.h"
#include "command/verbs.h"
#include "drawing/mask.h"
#include "images/drawing_file.h"
#include "make/base.h"
#include "make/caption.h"
#include "make/fitter.h"
#include "make/forge.h"
#include "make/forge_report.h"
#include "make/targets_file.h"
#include "make/tone_forge.h"
#include "model/codes.h"
#include "model/file.h"
#include "model/interpreter.h"
#include "model/probe.h"

namespace portrait {

namespace {

// Where the forge finds its source and drawings when it is given none:
// the repository's own, from its root, else the built-in ones.
constexpr const char* kNearSource = "source/portrait.c";
constexpr const char* kNearDrawings = "pictures/";

// The name of a source or drawing in messages: its path, or the built-in
// file's name when `path` is empty.
std::string Shown(const std::string& path, std::string_view built_in) {
  return path.empty() ? BuiltInName(built_in) : path;
}

// Reads the file at `path` (the built-in source when empty) into `text` and
// its base into `base`, as `check` asks; `failure` says why when it cannot.
bool ReadBaseFile(const std::string& given, BaseCheck check, std::string* text,
                  Base* base, Failure* failure) {
  const std::string path = Shown(given, "portrait.c");
  if (given.empty())
    *text = std::string(BuiltInInputs().source);
  else if (!ReadInput(given, text, failure))
    return false;
  if (ReadBase(*text, check, base, failure))
    return true;
  // The caption's failure, about the text as a whole, is said as every
  // failure about a whole file is: the file named, under the tool's name.
  *failure = failure->offset == kNoPlace
                 ? InputFailure(fmt::format("{}: {}", path, failure->message))
                 : Placed(*failure, path, *text);
  return false;
}

struct ForgeOptions {
  std::string source;  // empty: the one near, else the built-in one
  std::string output;
  CLI::Option* output_given = nullptr;         // -o, even with an empty path
  std::array<std::string, kPictures> masks;    // likewise
  std::array<ShapeOptions, kPictures> shapes;  // each drawing's, once read
  std::string targets;                         // a targets file, or none
  std::string write_masks;  // a directory for the cells found, or none
  ShapeCli shape;           // how images among the drawings are read
  size_t rows = 0;          // the tallest picture's rows, or the text's
  size_t width = 0;         // the widest picture's columns, or the text's
  std::string caption;      // the caption's words, or the source's
  bool caption_given = false;
  bool to_stdout = false;
  bool quiet = false;
  bool json = false;  // the report as JSON
};

// Whether the targets fix the length of the text, or the size `option`
// asks for: then --rows or --width cannot pad it, as `failure` says.
bool SizesClash(const ForgeOptions& opt, const Targets& targets,
                Failure* failure) {
  if (!opt.rows && !opt.width)
    return false;
  const char* option = opt.rows ? "--rows" : "--width";
  const Figure size = opt.rows ? Figure::kRows : Figure::kWidestRow;
  std::string what;
  if (targets.stored || targets.compacted || targets.codes_begin ||
      targets.caption_begin || targets.quote || targets.close)
    what = "fix the length of the text";
  for (size_t k = 0; k < kPictures && what.empty(); ++k) {
    const PictureTargets& aim = targets.pictures[k];
    if (aim[size])
      what = fmt::format("give {} its {}", PictureName(k),
                         opt.rows ? "rows" : "widest row");
    else if (aim[Figure::kCodesRead] || aim[Figure::kFirstCode])
      what = "fix the length of the text";
  }
  if (what.empty())
    return false;
  *failure = InputFailure(
      fmt::format("{}: the targets of {} {} already; give one or the "
                  "other",
                  option, opt.targets, what));
  return true;
}

// Reads the source that gives main and the caption, the three drawings and
// the targets, if any; `failure` says why when one cannot be: an image
// whose shape fills no cell was read, but there is nothing to draw.
bool ReadForgeInputs(const ForgeOptions& opt, Base* base,
                     std::array<Drawing, kPictures>* drawings, Targets* targets,
                     std::array<std::string, kPictures>* notes,
                     Failure* failure) {
  std::string text, err;
  if (!ReadBaseFile(opt.source, BaseCheck::kForging, &text, base, failure))
    return false;
  for (size_t k = 0; k < kPictures; ++k) {
    const ShapeOptions& shape = opt.shapes[k];
    std::string note;
    ShapeFound found;
    if (opt.masks[k].empty()) {
      Mask mask;
      if (!ParseMask(std::string(BuiltInInputs().drawings[k]),
                     BuiltInName(kDrawingNames[k]), &mask, failure))
        return false;
      (*drawings)[k] = DrawingOf(mask);
    } else if (!LoadDrawing(opt.masks[k], shape, &(*drawings)[k], &note,
                            failure, &found)) {
      return false;
    }
    (*notes)[k] = note;
    if (opt.quiet || opt.json || note.empty())
      continue;
    std::fprintf(stderr, "%s\n", note.c_str());
    for (const std::string& hint : ReadingHints(opt.masks[k], found, shape))
      std::fprintf(stderr, "%s\n", hint.c_str());
  }
  if (!opt.targets.empty() && !LoadTargets(opt.targets, targets, &err)) {
    *failure = InputFailure(err);
    return false;
  }
  return true;
}

// What the forge made of each drawing, on standard error: for a tone
// picture its tone figure against the drawing it was made from.
void ReportForged(const ForgeReport& report) {
  for (size_t k = 0; k < kPictures; ++k)
    for (const std::string& line : PictureLines(report, k))
      std::fprintf(stderr, "%s\n", line.c_str());
  for (const std::string& line : SourceLines(report))
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The same report as one JSON object on standard error, for scripts: how
// each image was read (`notes`), the figures of each picture, its tone
// figure or its overlap, and the background.
void ReportForgedJson(const ForgeReport& report,
                      const std::array<std::string, kPictures>& notes) {
  nlohmann::ordered_json json;
  json["background"] =
      report.background == Background::kDark ? "dark" : "light";
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureReport& r = report.pictures[k];
    nlohmann::ordered_json p;
    p["picture"] = k + 1;
    p["dialect"] = DialectName(kDialects[k]);
    p["drawing"] = r.drawing;
    p["read_as"] = r.tone ? "tone" : "shape";
    // How an image was read, as the report's line says it, past its name.
    const size_t said = notes[k].find(": ");
    if (said != std::string::npos)
      p["read"] = notes[k].substr(said + 2);
    p["first_code"] = r.first_code;
    p["codes"] = r.codes;
    p["rows"] = r.rows;
    p["widest_row"] = r.widest_row;
    p["printed"] = r.printed;
    p["cells"] = {r.cell_rows, r.cell_columns};
    if (r.tone) {
      p["tone"] = r.tone_figure;
      p["run_price"] = r.run_price;
      p["lift"] = r.lift / 1000.0;
    } else {
      p["overlap"] = r.overlap;
    }
    p["rows_unused"] = r.rows_unused;
    json["pictures"].push_back(p);
  }
  json["spare_codes"] = report.spare;
  json["rounds"] = report.rounds;
  std::fprintf(stderr, "%s\n", json.dump(2).c_str());
}

// The file --write-masks writes picture `k`'s cells to: a text mask named
// as its drawing is, as a .txt file whatever the drawing's own extension,
// so that a mask never takes an image's name.
std::string MaskPath(const ForgeOptions& opt, size_t k) {
  std::filesystem::path name =
      std::filesystem::path(opt.masks[k].empty() ? kDrawingNames[k]
                                                 : opt.masks[k])
          .filename();
  name.replace_extension(".txt");
  return (std::filesystem::path(opt.write_masks) / name).string();
}

// Whether each picture's cells have a file of their own to go to;
// `failure` says which do not.
bool MaskPathsDiffer(const ForgeOptions& opt, Failure* failure) {
  if (opt.write_masks.empty())
    return true;
  for (size_t k = 0; k < kPictures; ++k)
    for (size_t j = k + 1; j < kPictures; ++j)
      if (MaskPath(opt, k) == MaskPath(opt, j)) {
        *failure = InputFailure(fmt::format(
            "--write-masks: {} and {} would both be written "
            "to {}; give the drawings different names; "
            "nothing was written",
            Shown(opt.masks[k], kDrawingNames[k]),
            Shown(opt.masks[j], kDrawingNames[j]), MaskPath(opt, k)));
        return false;
      }
  return true;
}

// Whether the forge writes its own source anew: -o names the file the
// --source is, a regular file (the one input an output may be).
bool RewritesSource(const ForgeOptions& opt, bool given) {
  if (!given || opt.to_stdout || opt.output == kStandardOutput ||
      opt.source.empty())
    return false;
  const FileAt source = opt.source == kStandardInput ? FileAt{"", STDIN_FILENO}
                                                     : FileAt{opt.source};
  return FileType(source) == S_IFREG && SameFile(FileAt{opt.output}, source);
}

// The files the forge reads, under their options: the --source not among
// them when it is to be written anew.
std::vector<NamedFile> ForgeInputs(const ForgeOptions& opt, bool given) {
  std::vector<NamedFile> inputs = {{"--c", opt.masks[0]},
                                   {"--cxx98", opt.masks[1]},
                                   {"--cxx11", opt.masks[2]}};
  if (!RewritesSource(opt, given))
    inputs.insert(inputs.begin(), {"--source", opt.source});
  if (!opt.targets.empty())
    inputs.push_back({"--targets", opt.targets});
  return inputs;
}

// The files the forge writes: the source, to -o or standard output, and
// the masks of --write-masks.
std::vector<NamedFile> ForgeOutputs(const ForgeOptions& opt, bool given) {
  std::vector<NamedFile> outputs;
  if (given && !opt.to_stdout)
    outputs.push_back({"-o", opt.output});
  else
    outputs.push_back({"", std::string(kStandardOutput)});
  if (!opt.write_masks.empty())
    for (size_t k = 0; k < kPictures; ++k)
      outputs.push_back({"--write-masks", MaskPath(opt, k)});
  return outputs;
}

// Writes the forged source and the cells each picture filled (as masks
// named like its drawing, into the --write-masks directory, when there is
// one) all or none: every file is made ready before any takes its place,
// and standard output is written before they do. `failure` says why when
// they cannot be.
bool WriteForged(const ForgeOptions& opt, const std::string& out,
                 const Forged& forged, Failure* failure) {
  OutputSet files;
  std::string err;
  bool ready =
      out == kStandardOutput || files.Prepare(out, forged.source, &err);
  for (size_t k = 0; ready && !opt.write_masks.empty() && k < kPictures; ++k)
    ready = files.Prepare(MaskPath(opt, k), MaskText(forged.masks[k]), &err);
  if (!ready) {
    *failure = InputFailure(err + "\nnothing was written");
    return false;
  }
  if (out == kStandardOutput && !WriteOut(forged.source, failure))
    return false;
  if (!files.Commit(&err)) {
    *failure = InputFailure(err);
    return false;
  }
  return true;
}

// Whether at most one input is standard input; `failure` says so when more
// are.
bool OneStandardInput(const std::vector<NamedFile>& inputs, Failure* failure) {
  const NamedFile* first = nullptr;
  for (const NamedFile& input : inputs) {
    if (input.path != kStandardInput)
      continue;
    if (first) {
      *failure = InputFailure(
          fmt::format("{} and {} both read standard input; only one "
                      "input can",
                      first->option, input.option));
      return false;
    }
    first = &input;
  }
  return true;
}

int RunForge(ForgeOptions opt) {
  // Each drawing's own options after its path, as in a.png:invert.
  static const char* const kOptions[] = {"--c", "--cxx98", "--cxx11"};
  const ShapeOptions all = opt.shape.Resolved();
  for (size_t k = 0; k < kPictures; ++k) {
    std::string path, err;
    if (!DrawingSpec(kOptions[k], opt.masks[k], all, &path, &opt.shapes[k],
                     &err))
      return Fail(InputFailure(err));
    opt.masks[k] = path;
  }
  opt.source = NearOrBuiltIn(opt.source, kNearSource);
  for (size_t k = 0; k < kPictures; ++k)
    opt.masks[k] = NearOrBuiltIn(opt.masks[k],
                                 std::string(kNearDrawings) + kDrawingNames[k]);
  const bool given = opt.output_given && opt.output_given->count() > 0;
  if (given && opt.output.empty())
    return Fail(InputFailure("-o: cannot write to an empty path"));
  Failure failure;
  if (!MaskPathsDiffer(opt, &failure) ||
      !OneStandardInput(ForgeInputs(opt, false), &failure) ||
      !OutputsApart(ForgeOutputs(opt, given), ForgeInputs(opt, given),
                    &failure))
    return Fail(failure);
  std::string err;
  Base base;
  std::array<Drawing, kPictures> drawings;
  Targets targets;
  std::array<std::string, kPictures> notes;
  if (!ReadForgeInputs(opt, &base, &drawings, &targets, &notes, &failure) ||
      (!opt.targets.empty() && SizesClash(opt, targets, &failure)))
    return Fail(failure);
  if (opt.caption_given)
    base.caption = CaptionWords(opt.caption);
  Forged forged;
  ForgeAims aims;
  aims.base_checked = true;  // ReadForgeInputs placed its faults in the file
  aims.rows = opt.rows;
  aims.width = opt.width;
  if (!opt.targets.empty())
    aims.targets = &targets;
  uint32_t price = 0;
  uint16_t lift = 0;
  if (!ForgeWithTones(base, drawings, aims, &forged, &failure, &price, &lift)) {
    failure.message += "\nnothing was written";
    return Fail(failure);
  }
  const std::string out =
      given && !opt.to_stdout ? opt.output : std::string(kStandardOutput);
  if (!WriteForged(opt, out, forged, &failure))
    return Fail(failure);
  // The drawings as the forge took them: lifted only when it lifted them.
  const std::array<Drawing, kPictures> lifted =
      lift > 0 ? Lifted(drawings, lift) : std::array<Drawing, kPictures>();
  const std::array<Drawing, kPictures>& laid = lift > 0 ? lifted : drawings;
  const ForgeReport report =
      ReportOf(forged, laid, price, lift, opt.shape.Resolved().background);
  if (opt.json)
    ReportForgedJson(report, notes);
  else if (!opt.quiet)
    ReportForged(report);
  return 0;
}

struct FitOptions {
  std::string source;  // empty: the one near, else the built-in one
  std::string mask;
  size_t codes = 1301;
};

// Reports how one mask takes the text: for drawing masks to size.
int RunFit(const FitOptions& opt) {
  std::string err, text;
  Base base;
  Mask mask;
  Failure failure;
  if (!ReadBaseFile(NearOrBuiltIn(opt.source, kNearSource), BaseCheck::kRead,
                    &text, &base, &failure) ||
      !LoadTextMask(opt.mask, &mask, &failure))
    return Fail(failure);
  Fit fit;
  size_t slots = 0;
  if (!FitAlone(base, mask, opt.codes, &fit, &slots, &failure))
    return Fail(failure);
  const double overlap =
      Overlap(CellsOfCodes(fit.codes, mask.name), DrawingOf(mask));
  const std::string report = fmt::format(
      "codes {}\nrows used {} of {}\ncells {}\ncells left {}\ntext {}\n"
      "overlap {:.1f}% between the picture and the mask\n",
      fit.codes.size(), fit.rows_used, mask.rows.size(), mask.Cells(),
      fit.cells_left, slots, overlap);
  if (!WriteOut(report, &failure))
    return Fail(failure);
  return 0;
}

}  // namespace

VerbRun SetUpForge(CLI::App* cmd) {
  auto opt = std::make_shared<ForgeOptions>();
  cmd->add_option("--source", opt->source,
                  "Source text that gives main, the caption and the "
                  "directives (default: source/portrait.c when there, else "
                  "the one built in; -: standard input)");
  opt->output_given =
      cmd->add_option("-o,--output", opt->output,
                      "Where to write, a file (default and -: standard "
                      "output, which alone may be a pipe or a device); an "
                      "input is written only when -o names it, as -o "
                      "source/portrait.c with the --source of that name");
  cmd->add_option("--c", opt->masks[0],
                  "Drawing of picture 1, the C build's: a text mask or an "
                  "image, with its own options after a colon if need be, as "
                  "a.png:invert,threshold=120 (tone, shape, invert, dither, "
                  "brightness, threshold=, outline=, coverage=) (default: "
                  "pictures/kestrel.txt when there, else the one built in)");
  cmd->add_option("--cxx98", opt->masks[1],
                  "Drawing of picture 2, the C++98 build's, likewise "
                  "(pictures/heron.txt)");
  cmd->add_option("--cxx11", opt->masks[2],
                  "Drawing of picture 3, the C++11 build's, likewise "
                  "(pictures/glass.txt)");
  cmd->add_option("--targets", opt->targets,
                  "A file of figures to meet exactly, of the shape stats "
                  "--json prints (any of its keys); each picture it names is "
                  "searched until its figures are these")
      ->check(CLI::ExistingFile);
  cmd->add_option("--write-masks", opt->write_masks,
                  "Also write the cells each picture filled, at its size, as "
                  "text masks named after the drawings, each as NAME.txt "
                  "(cat.png's as cat.txt), into this directory")
      ->check(CLI::ExistingDirectory);
  AddShapeOptions(cmd, opt->shape);
  CLI::Option* rows =
      cmd->add_option("--rows", opt->rows,
                      "Rows of the tallest picture: the text is padded until "
                      "it fills them, and the other pictures follow from it "
                      "and their own shapes (default: the fewest the text "
                      "fills)")
          ->transform(Limited("forge", "--rows"));
  cmd->add_option("--width", opt->width,
                  "Columns of the widest picture instead, likewise")
      ->transform(Limited("forge", "--width"))
      ->excludes(rows);
  cmd->add_option("--caption", opt->caption,
                  "The caption after the picture codes, words apart by "
                  "spaces (default: the --source file's)")
      ->each([opt](const std::string&) { opt->caption_given = true; })
      ->check(CLI::Validator(
          [](std::string& text) { return CaptionRefusal(text); }, "TEXT"));
  cmd->add_flag("--stdout", opt->to_stdout,
                "Print the new source text on standard output, as without "
                "-o");
  CLI::Option* quiet =
      cmd->add_flag("-q,--quiet", opt->quiet, "Do not report the pictures");
  cmd->add_flag("--json", opt->json,
                "Report the pictures as one JSON object on standard error: "
                "each picture's figures and its tone figure or overlap")
      ->excludes(quiet);
  return [opt] { return RunForge(*opt); };
}

VerbRun SetUpFit(CLI::App* cmd) {
  auto opt = std::make_shared<FitOptions>();
  cmd->add_option("mask", opt->mask,
                  "The text mask (portrait_forge mask writes one of an "
                  "image)")
      ->required();
  cmd->add_option("--source", opt->source,
                  "Source text that gives main (default: source/portrait.c "
                  "when there, else the one built in)");
  cmd->add_option("--codes", opt->codes,
                  "Code characters of all pictures in the text")
      ->capture_default_str()
      ->transform(Limited("fit", "--codes"));
  return [opt] { return RunFit(*opt); };
}

}  // namespace portrait
