// Shell completions for bash, zsh and fish, written from the same verbs and
// options as --help and the manual page.
#ifndef PORTRAIT_COMMAND_COMPLETIONS_H_
#define PORTRAIT_COMMAND_COMPLETIONS_H_

#include <CLI/CLI.hpp>
#include <string>

namespace portrait {

/// The shells completions are written for.
enum class Shell { kBash, kZsh, kFish };

/// The completion script of the command `app` (set up with every verb) for
/// `shell`: the verbs and `help` first, then each verb's options, a file
/// after an option that takes a value and for an argument.
std::string Completions(const CLI::App& app, Shell shell);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_COMPLETIONS_H_
