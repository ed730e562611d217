// The options that say how an image is read into a shape, shared by the
// verbs that read images.
#ifndef PORTRAIT_COMMAND_SHAPE_OPTIONS_H_
#define PORTRAIT_COMMAND_SHAPE_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <string>

#include "drawing/silhouette.h"

namespace portrait {

/// How images are read into shapes, as the options give it.
struct ShapeCli {
  ShapeOptions options;
  std::string threshold = "otsu";  ///< otsu, mean or a level 0 to 255
  bool tone = false;                ///< --tone: every image a photograph
  bool shape = false;               ///< --shape: every image a shape
  std::string background = "dark";  ///< dark or light

  /// The options with the threshold read; its validator passed.
  ShapeOptions Resolved() const;
};

/// Adds --tone, --shape, --background, --threshold, --invert, --font-ratio,
/// --coverage, --outline and --dither to `cmd`, read into `opt`.
void AddShapeOptions(CLI::App* cmd, ShapeCli& opt);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_SHAPE_OPTIONS_H_
