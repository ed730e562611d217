// The files written from the command itself at build time: its manual page
// and its completion scripts for bash, zsh and fish. The build runs
// portrait_forge with kWriteManualFiles first; --help lists no such option.
#ifndef PORTRAIT_COMMAND_MANUAL_FILES_H_
#define PORTRAIT_COMMAND_MANUAL_FILES_H_

#include <span>
#include <string_view>

namespace portrait {

/// The first argument that makes portrait_forge write these files.
inline constexpr std::string_view kWriteManualFiles = "--write-manual-files";

/// The rest of that command line, MAN [BASH ZSH FISH]: writes the manual
/// page to MAN and the completion scripts to the files after it, each
/// whole or not at all. Returns the exit status; says on standard error
/// what went wrong.
int WriteManualFiles(std::span<char* const> paths);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_MANUAL_FILES_H_
