// portrait_forge: makes and inspects the portrait source text.
#include <fmt/core.h>
#include <fmt/ranges.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command/report.h"
#include "command/verbs.h"

namespace {

using namespace portrait;

// Parses the command line and runs the verb it names.
int Main(int argc, char** argv) {
  CLI::App app{kCommandSummary};
  // Only the verb named gets its options: setting up every verb's would
  // cost each run more than some verbs take to do their work.
  const std::string named = argc > 1 ? argv[1] : "";
  const std::vector<VerbRun> runs = SetUpCommand(app, named);
  std::vector<std::string> verbs;
  for (const Verb& verb : Verbs())
    verbs.push_back(verb.name);
  if (argc > 1 && argv[1][0] != '-' &&
      std::find(verbs.begin(), verbs.end(), argv[1]) == verbs.end()) {
    Complain(
        fmt::format("unknown command '{}'; the commands are {} (see "
                    "--help)",
                    argv[1], fmt::join(verbs, ", ")));
    return kExitInput;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    // --help and --version print to standard output: lost, they fail.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
      Complain("cannot write to standard output");
      return kExitInput;
    }
    return status == 0 ? 0 : kExitInput;
  }
  const std::span<const Verb> table = Verbs();
  for (size_t k = 0; k < table.size(); ++k)
    if (runs[k] && app.get_subcommand(table[k].name)->parsed())
      return runs[k]();
  return kExitInput;
}

}  // namespace

int main(int argc, char** argv) {
  // No input may end the tool with an abort: whatever escapes is said and
  // exits as input that cannot be handled.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    Complain(fmt::format("internal error: {}", e.what()));
  } catch (...) {
    Complain("internal error");
  }
  return kExitInput;
}
