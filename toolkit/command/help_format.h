// The help the command prints, wrapped to the terminal: CLI11 lays each
// option out on one line however long its description.
#ifndef PORTRAIT_COMMAND_HELP_FORMAT_H_
#define PORTRAIT_COMMAND_HELP_FORMAT_H_

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

namespace portrait {

/// The width help is wrapped to: the terminal's on standard output, else
/// COLUMNS when it is a number, else 80; never under 40.
size_t HelpWidth();

/// `text` with each line longer than `width` broken between words, its
/// continuation indented under where its words begin: an option's
/// description under the description column, other text under its own
/// indent. A usage line is left whole.
std::string Wrapped(const std::string& text, size_t width);

/// CLI11's formatter, its help wrapped to HelpWidth().
class WrappedFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
};

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_HELP_FORMAT_H_
