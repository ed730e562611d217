// portrait_forge_man FILE [BASH ZSH FISH]: writes the manual page of
// portrait_forge to FILE, and its completion scripts for bash, zsh and fish
// to the files after it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "command/completions.h"
#include "command/man_page.h"
#include "command/verbs.h"
#include "model/file.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fprintf(stderr, "usage: portrait_forge_man FILE [BASH ZSH FISH]\n");
    return 2;
  }
  CLI::App app{portrait::kCommandSummary, "portrait_forge"};
  const std::vector<portrait::VerbRun> runs = portrait::SetUpEveryVerb(app);
  std::string err;
  bool written = portrait::WriteFileAtomically(
      argv[1], portrait::ManPage(app, PORTRAIT_VERSION), &err);
  const portrait::Shell shells[] = {portrait::Shell::kBash,
                                    portrait::Shell::kZsh,
                                    portrait::Shell::kFish};
  for (int k = 0; written && argc == 5 && k < 3; ++k)
    written = portrait::WriteFileAtomically(
        argv[2 + k], portrait::Completions(app, shells[k]), &err);
  if (!written) {
    std::fprintf(stderr, "portrait_forge_man: %s\n", err.c_str());
    return 2;
  }
  return 0;
}
