// The page's entry points into the toolkit, as JavaScript calls them
// (embind): what a file is, a source forged from three drawings, what a
// source shows, and the bounds of the options.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "drawing/cell_rule.h"
#include "drawing/file_kind.h"
#include "drawing/image.h"
#include "drawing/shape.h"
#include "make/caption.h"
#include "make/option_limits.h"
#include "make/targets_file.h"
#include "model/codes.h"
#include "page_forge.h"

namespace {

using emscripten::val;
using namespace portrait;

// The bytes of the Uint8Array `array`.
std::string BytesOf(const val& array) {
  const std::vector<uint8_t> bytes =
      emscripten::convertJSArrayToNumberVector<uint8_t>(array);
  return std::string(bytes.begin(), bytes.end());
}

// A new Uint8Array holding `bytes`.
val Uint8ArrayOf(const std::vector<uint8_t>& bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

// A result that says only what went wrong: {ok: false, kind: "input" |
// "rule" | "internal", message}, the failure's kind as the command's exit
// status reads it (2, 1, 2) and its message as the command says it.
val Failed(const portrait::Failure& failure) {
  val out = val::object();
  out.set("ok", false);
  out.set("kind", std::string(FailureKindName(failure.kind)));
  out.set("message", Format(failure));
  return out;
}

// {kind: "png" | "jpeg" | "mask" | "none" | "gif" | "webp" | "bmp",
// message} for the file `bytes`.
val Sniff(const val& bytes, const std::string& name) {
  std::string err;
  const char* kinds[] = {"png", "jpeg", "mask", "none", "gif", "webp", "bmp"};
  const PageFileKind kind = SniffPageFile(BytesOf(bytes), name, &err);
  val out = val::object();
  out.set("kind", std::string(kinds[static_cast<int>(kind)]));
  out.set("message", err);
  return out;
}

// `value` as text, as a form field holds it: a string as it is, a number as
// JavaScript writes it.
std::string TextOf(const val& value) {
  return value.isString() ? value.as<std::string>()
                          : val::global("String")(value).as<std::string>();
}

// Reads `value` into `number` as the command reads the shape option
// `option`: within its bounds in the table of option limits, in its words.
bool NumberOf(const char* option, const val& value, double* number,
              std::string* err) {
  if (ReadNumber(LimitOf("", option), TextOf(value), number, err))
    return true;
  *err = std::string(option) + ": " + *err;
  return false;
}

// Reads the outline, 0 for none, else as the command reads --outline.
bool OutlineOf(const val& value, size_t* outline, std::string* err) {
  const std::string text = TextOf(value);
  if (text == "0") {
    *outline = 0;
    return true;
  }
  if (ReadWhole(LimitOf("", "--outline"), text, outline, err))
    return true;
  *err = "--outline: " + *err;
  return false;
}

// The shape options of the request's `shape`: {readAs: "auto" | "tone" |
// "shape", background: "dark" | "light", threshold: "otsu" | "mean" |
// "0".."255", invert, fontRatio, coverage, outline, dither, brightness},
// each checked as the command checks its options; readAs, background and
// brightness may be absent (auto, dark, false).
bool ShapeOf(const val& shape, ShapeOptions* options, std::string* err) {
  const std::string read_as =
      shape["readAs"].isString() ? shape["readAs"].as<std::string>() : "auto";
  const std::string background = shape["background"].isString()
                                     ? shape["background"].as<std::string>()
                                     : "dark";
  if (read_as != "auto" && read_as != "tone" && read_as != "shape") {
    *err = "read as: auto, tone or shape, not '" + read_as + "'";
    return false;
  }
  if (background != "dark" && background != "light") {
    *err = "--background: takes dark or light, not '" + background + "'";
    return false;
  }
  options->read_as = read_as == "tone"    ? ReadAs::kTone
                     : read_as == "shape" ? ReadAs::kShape
                                          : ReadAs::kAuto;
  options->background =
      background == "light" ? Background::kLight : Background::kDark;
  const std::string threshold = shape["threshold"].as<std::string>();
  if (threshold == "otsu") {
    options->threshold = ThresholdKind::kOtsu;
  } else if (threshold == "mean") {
    options->threshold = ThresholdKind::kMean;
  } else {
    const OptionLimit& level = LimitOf("", "--threshold");
    size_t n = 0;
    if (!ReadWhole(level, threshold, &n, err)) {
      *err = fmt::format(
          "--threshold: takes otsu, mean or a level from {:g} "
          "to {:g}, not '{}'",
          level.low, level.high, threshold);
      return false;
    }
    options->threshold = ThresholdKind::kLevel;
    options->level = static_cast<int>(n);
  }
  options->invert = shape["invert"].as<bool>();
  options->dither = shape["dither"].as<bool>();
  options->brightness = shape["brightness"].isTrue();
  return NumberOf("--font-ratio", shape["fontRatio"], &options->font_ratio,
                  err) &&
         NumberOf("--coverage", shape["coverage"], &options->coverage, err) &&
         OutlineOf(shape["outline"], &options->outline, err);
}

// The three drawings of the request, read as its shape options say, with
// how each was read; an image's `format`, when given, is the sniffer's kind
// ("png", "jpeg", ...).
bool DrawingsOf(const val& request, PageDrawings* drawings,
                portrait::Failure* failure) {
  ShapeOptions shape;
  if (std::string err; !ShapeOf(request["shape"], &shape, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  drawings->background = shape.background;
  static const struct {
    const char* kind;
    ImageFormat format;
  } kKinds[] = {{"png", ImageFormat::kPng},
                {"jpeg", ImageFormat::kJpeg},
                {"gif", ImageFormat::kGif},
                {"webp", ImageFormat::kWebp},
                {"bmp", ImageFormat::kBmp}};
  const val given = request["drawings"];
  for (size_t k = 0; k < kPictures; ++k) {
    const val d = given[k];
    PageDrawing page;
    page.name = d["name"].as<std::string>();
    page.image = !d["pixels"].isUndefined();
    if (page.image) {
      page.width = d["width"].as<size_t>();
      page.height = d["height"].as<size_t>();
      page.rgba =
          emscripten::convertJSArrayToNumberVector<uint8_t>(d["pixels"]);
      const std::string kind =
          d["format"].isString() ? d["format"].as<std::string>() : "";
      for (const auto& known : kKinds)
        if (kind == known.kind)
          page.format = FormatName(known.format);
    } else {
      page.mask = BytesOf(d["mask"]);
    }
    if (!ReadPageDrawing(page, shape, &drawings->drawings[k],
                         &drawings->readings[k], failure))
      return false;
  }
  return true;
}

// The size `value` (the request's `rows` or `width`) into `size`: 0 (or
// none) for the size the drawings give, else as the command reads the
// forge's `option`.
bool SizeOf(const val& value, const char* option, size_t* size,
            std::string* err) {
  if (value.isUndefined())
    return true;
  const std::string text = TextOf(value);
  if (text == "0") {
    *size = 0;
    return true;
  }
  if (ReadWhole(LimitOf("forge", option), text, size, err))
    return true;
  *err = std::string(option) + ": " + *err;
  return false;
}

// What the request forges from besides its drawings: {file, source,
// targets, targetsName, caption, rows, width}: the caption, when given, as
// the command reads --caption; rows and width as SizeOf reads them, the two
// refused together as the command refuses --rows with --width.
bool InputsOf(const val& request, ForgeInputs* inputs,
              portrait::Failure* failure) {
  if (!ReadForgeInputs(request["file"].as<std::string>(),
                       request["source"].as<std::string>(),
                       request["targetsName"].as<std::string>(),
                       request["targets"].as<std::string>(), inputs, failure))
    return false;
  const val caption = request["caption"];
  if (!caption.isUndefined()) {
    const std::string text = caption.as<std::string>();
    const std::string fault = CaptionRefusal(text);
    if (!fault.empty()) {
      *failure = InputFailure("--caption: " + fault);
      return false;
    }
    inputs->base.caption = CaptionWords(text);
  }
  std::string err;
  if (!SizeOf(request["rows"], "--rows", &inputs->rows, &err) ||
      !SizeOf(request["width"], "--width", &inputs->width, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  if (inputs->rows > 0 && inputs->width > 0) {
    *failure = InputFailure("--rows excludes --width");
    return false;
  }
  return true;
}

// `lines` as a JavaScript array of strings.
val ArrayOf(const std::vector<std::string>& lines) {
  val out = val::array();
  for (const std::string& line : lines)
    out.call<void>("push", line);
  return out;
}

// What the command's report says of a picture, when it was forged: {cells:
// [rows, columns], tone, runPrice, lift} for a tone picture, {cells,
// overlap} for a shape, with firstCode, codes, printed, rowsUnused and, when
// its cells were searched to targets, cellsChanged; null when shown.
val ReportOf(const PictureReport& r) {
  if (r.drawing.empty())
    return val::null();
  val out = val::object();
  val cells = val::array();
  cells.call<void>("push", r.cell_rows);
  cells.call<void>("push", r.cell_columns);
  out.set("cells", cells);
  out.set("firstCode", r.first_code);
  out.set("codes", r.codes);
  out.set("printed", r.printed);
  if (r.tone) {
    out.set("tone", r.tone_figure);
    out.set("runPrice", r.run_price);
    out.set("lift", r.lift / 1000.0);
  } else {
    out.set("overlap", r.overlap);
  }
  if (r.searched)
    out.set("cellsChanged", r.cells_changed);
  out.set("rowsUnused", r.rows_unused);
  return out;
}

// The page's result as a JavaScript object.
val ResultOf(const PageResult& result) {
  val out = val::object();
  out.set("ok", true);
  out.set("kind", std::string());
  out.set("message", std::string());
  out.set("source", result.source);
  out.set("holds", result.holds);
  out.set("verdict", result.verdict);
  out.set("figures", result.figures);
  out.set("report", result.report);
  out.set(
      "background",
      std::string(result.background == Background::kDark ? "dark" : "light"));
  val notes = val::array();
  std::vector<std::string> hints;
  for (const PagePicture& p : result.pictures) {
    if (p.reading.read_as != "mask")
      notes.call<void>("push", p.reading.note);
    hints.insert(hints.end(), p.hints.begin(), p.hints.end());
  }
  out.set("notes", notes);
  out.set("hints", ArrayOf(hints));
  val pictures = val::array();
  for (const PagePicture& p : result.pictures) {
    val picture = val::object();
    picture.set("text", p.text);
    picture.set("rows", p.rows);
    picture.set("width", p.width);
    picture.set("overlap", p.overlap);
    picture.set("readAs", p.reading.read_as);
    picture.set("why", p.reading.why);
    picture.set("note", p.reading.note);
    // How it was read, past its name, as forge --json's "read" says it.
    const size_t said = p.reading.note.find(": ");
    picture.set("read", said == std::string::npos
                            ? p.reading.note
                            : p.reading.note.substr(said + 2));
    picture.set("hints", ArrayOf(p.hints));
    picture.set("lines", ArrayOf(p.lines));
    picture.set("report", ReportOf(p.report));
    // Its tone figure, for a tone picture forged; else null.
    if (p.report.tone)
      picture.set("tone", p.report.tone_figure);
    else
      picture.set("tone", val::null());
    picture.set("tintRows", p.tint.rows);
    picture.set("tintColumns", p.tint.columns);
    std::vector<uint8_t> filled(p.tint.rows * p.tint.columns);
    for (size_t r = 0; r < p.tint.rows; ++r)
      for (size_t c = 0; c < p.tint.columns; ++c)
        filled[r * p.tint.columns + c] = p.tint.Filled(r, c) ? 1 : 0;
    picture.set("tint", Uint8ArrayOf(filled));
    pictures.call<void>("push", picture);
  }
  out.set("pictures", pictures);
  return out;
}

// Forges a source: request {file, source, drawings: [{name, mask} or {name,
// width, height, pixels, format}] x 3, shape, targets, targetsName,
// caption, rows, width}.
val Forge(const val& request) {
  portrait::Failure failure;
  PageDrawings drawings;
  ForgeInputs inputs;
  PageResult result;
  if (!DrawingsOf(request, &drawings, &failure) ||
      !InputsOf(request, &inputs, &failure) ||
      !ForgeForPage(inputs, drawings, &result, &failure))
    return Failed(failure);
  return ResultOf(result);
}

// Shows a source made from drawings: request as Forge's; its targets, when
// given, are those the source was forged to, and lay each drawing as the
// forge laid it.
val Show(const val& request) {
  portrait::Failure failure;
  PageDrawings drawings;
  if (!DrawingsOf(request, &drawings, &failure))
    return Failed(failure);
  Targets targets;
  const std::string text =
      request["targets"].isString() ? request["targets"].as<std::string>() : "";
  if (std::string err;
      !text.empty() &&
      !ParseTargets(text, request["targetsName"].as<std::string>(), &targets,
                    &err))
    return Failed(InputFailure(std::move(err)));
  PageResult result;
  if (!ShowForPage(request["file"].as<std::string>(),
                   request["source"].as<std::string>(), drawings,
                   text.empty() ? nullptr : &targets, &result, &failure))
    return Failed(failure);
  return ResultOf(result);
}

// The limits the module holds an image to, for the page to decode no larger
// one: {mostSide, mostPixels}.
val ImageLimits() {
  val out = val::object();
  out.set("mostSide", kMaxImageSide);
  out.set("mostPixels", kMaxImagePixels);
  return out;
}

// The time in milliseconds of one forge of the request's inputs, read once,
// as a benchmark measures it: forges timed in rounds of `runs` (the
// browser's clock is coarser than one forge), rounds run until half a
// second has gone (as the native benchmark runs), {first: the mean of the
// first round, as a module just loaded forges; steady: the median of the
// last five rounds' means}; for bench/web.mjs, beside the native forge in
// one process. Null when the forge fails.
val BenchForge(const val& request, int runs) {
  portrait::Failure failure;
  PageDrawings drawings;
  ForgeInputs inputs;
  if (!DrawingsOf(request, &drawings, &failure) ||
      !InputsOf(request, &inputs, &failure))
    return val::null();
  runs = std::max(runs, 1);
  std::vector<double> means;
  const double began = emscripten_get_now();
  while (means.size() < 6 || emscripten_get_now() - began < 500) {
    const double start = emscripten_get_now();
    for (int i = 0; i < runs; ++i) {
      Forged forged;
      if (!ForgeFrom(inputs, drawings.drawings, &forged, &failure))
        return val::null();
    }
    means.push_back((emscripten_get_now() - start) / runs);
  }
  std::vector<double> last(means.end() - 5, means.end());
  std::sort(last.begin(), last.end());
  val out = val::object();
  out.set("first", means.front());
  out.set("steady", last[2]);
  return out;
}

// The table of option limits, for the page's fields: [{verb, option,
// whole, low, high, unit}], verb "" for the shape options.
val OptionLimitsOf() {
  val out = val::array();
  for (const OptionLimit& limit : OptionLimits()) {
    val row = val::object();
    row.set("verb", std::string(limit.verb));
    row.set("option", std::string(limit.option));
    row.set("whole", limit.kind == NumberKind::kWhole);
    row.set("low", limit.low);
    row.set("high", limit.high);
    row.set("unit", std::string(limit.unit));
    out.call<void>("push", row);
  }
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(portrait) {
  emscripten::function("optionLimits", &OptionLimitsOf);
  emscripten::function("benchForge", &BenchForge);
  emscripten::function("sniff", &Sniff);
  emscripten::function("forge", &Forge);
  emscripten::function("show", &Show);
  emscripten::function("imageLimits", &ImageLimits);
}
