// The manual page of portrait_forge, portrait_forge(1), written from the
// same command, verbs, options and text as --help.
#ifndef PORTRAIT_COMMAND_MAN_PAGE_H_
#define PORTRAIT_COMMAND_MAN_PAGE_H_

#include <CLI/CLI.hpp>
#include <string>

namespace portrait {

/// The page in roff (man macros) for `app`, the command with every verb's
/// options set up, of version `version`.
std::string ManPage(const CLI::App& app, const std::string& version);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_MAN_PAGE_H_
