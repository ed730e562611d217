// portrait_forge_man FILE: writes the manual page of portrait_forge to FILE.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "command/man_page.h"
#include "command/verbs.h"
#include "model/file.h"

// Builds the command with its verbs set up but parses nothing into it, then renders its help as
// the page; wrong usage or a failed write exits with 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: portrait_forge_man FILE\n");
    return 2;
  }
  CLI::App app{portrait::kCommandSummary, "portrait_forge"};
  // Kept though never run: closures like these can own the variables the options refer to.
  const std::vector<portrait::VerbRun> runs = portrait::SetUpEveryVerb(app);
  std::string err;
  if (!portrait::WriteFileAtomically(
          argv[1], portrait::ManPage(app, PORTRAIT_VERSION), &err)) {
    std::fprintf(stderr, "portrait_forge_man: %s\n", err.c_str());
    return 2;
  }
  return 0;
}
