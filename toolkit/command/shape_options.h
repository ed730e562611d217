// The options that say how an image is read into a shape, shared by the
// verbs that read images.
#ifndef PORTRAIT_COMMAND_SHAPE_OPTIONS_H_
#define PORTRAIT_COMMAND_SHAPE_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "drawing/shape.h"

namespace portrait {

/// How images are read into shapes, as the options give it.
struct ShapeCli {
  ShapeOptions options;
  std::string threshold = "otsu";   ///< otsu, mean or a level 0 to 255
  bool tone = false;                ///< --tone: every image a photograph
  bool shape = false;               ///< --shape: every image a shape
  std::string background = "dark";  ///< dark or light

  /// The options with the threshold read; its validator passed.
  ShapeOptions Resolved() const;
};

/// Accepts the value of `option` of `verb` ("" for a shape option) within
/// its bounds in the table of option limits (make/option_limits.h), with
/// the table's one message for anything else, and gives it on in plain
/// decimal: CLI11 would read 0100 as octal and 0x56 as hexadecimal. A
/// transform (->transform), since it rewrites the value.
CLI::Validator Limited(std::string_view verb, std::string_view option);

/// A drawing as an option names it: PATH, or PATH:WORDS where WORDS, apart
/// by commas, set the shape options for that drawing alone: tone, shape,
/// invert, dither, brightness, threshold=otsu|mean|0-255, outline=N,
/// coverage=F. A PATH that is a file as given is taken whole, colon and
/// all. `options` starts as `all`, the options of every drawing. False,
/// `err` saying why (after `option` and what it was given), for a word it does
/// not know or a value out of its range.
[[nodiscard]] bool DrawingSpec(const std::string& option,
                               const std::string& given,
                               const ShapeOptions& all, std::string* path,
                               ShapeOptions* options, std::string* err);

/// Adds --tone, --shape, --background, --threshold, --invert, --font-ratio,
/// --coverage, --outline, --dither and --brightness to `cmd`, read into
/// `opt`.
void AddShapeOptions(CLI::App* cmd, ShapeCli& opt);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_SHAPE_OPTIONS_H_
