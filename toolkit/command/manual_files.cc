// The manual page and the completions, from every verb set up.
#include "command/manual_files.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "command/completions.h"
#include "command/man_page.h"
#include "command/report.h"
#include "command/verbs.h"
#include "model/file.h"

namespace portrait {

// Sets up the whole command without parsing any arguments, then renders each file from it in turn.
// The first failed write ends the run, and files already written stay in place.
int WriteManualFiles(std::span<char* const> paths) {
  if (paths.size() != 1 && paths.size() != 4) {
    return Fail(InputFailure(std::string("usage: portrait_forge ") +
                             std::string(kWriteManualFiles) +
                             " MAN [BASH ZSH FISH]"));
  }
  CLI::App app{kCommandSummary, "portrait_forge"};
  // Has to come before ManPage, which walks the subcommands and options registered on `app`.
  const std::vector<VerbRun> runs = SetUpEveryVerb(app);
  std::string err;
  bool written =
      WriteFileAtomically(paths[0], ManPage(app, PORTRAIT_VERSION), &err);
  const Shell shells[] = {Shell::kBash, Shell::kZsh, Shell::kFish};
  // One path gives no pass; four give k = 0 to 2, pairing bash, zsh and fish with paths[1] to
  // paths[3].
  for (size_t k = 0; written && k + 1 < paths.size(); ++k)
    written =
        WriteFileAtomically(paths[k + 1], Completions(app, shells[k]), &err);
  if (!written)
    return Fail(InputFailure(err));
  return 0;
}

}  // namespace portrait
