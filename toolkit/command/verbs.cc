// The table of verbs, and the command made of it.
#include "command/verbs.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command/help_format.h"
#include "command/manual_files.h"
#include "command/report.h"

namespace portrait {

namespace {

// Counted by the compiler: a row added is a verb, with nothing else to
// change here.
constexpr Verb kVerbs[] = {
    {"forge",
     "Write the source text anew from the three drawings (text masks or PNG "
     "or JPEG images), each scaled so that the program text fills it.",
     SetUpForge},
    {"mask",
     "Write the text mask of a PNG or JPEG image, to touch up by hand before "
     "forging.",
     SetUpMask},
    {"fit",
     "Fit one mask alone and report the codes it takes, for drawing masks to "
     "size.",
     SetUpFit},
    {"check", "Check every rule of a source text, for the three pictures.",
     SetUpCheck},
    {"stats", "Print the figures of a source text and of its three pictures.",
     SetUpStats},
    {"show", "Print exactly what the build in one dialect prints.", SetUpShow},
    {"preview",
     "Render what the three builds print, side by side, into a PNG image.",
     SetUpPreview},
};

// SetUpCommand, with the options of each verb `full` says.
template <typename Full>
std::vector<VerbRun> SetUp(CLI::App& app, Full full) {
  app.formatter(std::make_shared<WrappedFormatter>());
  app.require_subcommand(1);
  app.footer(kExitStatusHelp);
  app.set_version_flag("--version", "portrait_forge " PORTRAIT_VERSION);
  std::vector<VerbRun> runs;
  for (const Verb& verb : Verbs()) {
    CLI::App* cmd = app.add_subcommand(verb.name, verb.summary);
    runs.push_back(full(verb) ? verb.setup(cmd) : VerbRun());
  }
  return runs;
}

// Parses the command line and runs the verb it names. `help` and `help
// VERB` are --help and VERB --help.
int Main(int argc, char** argv) {
  // The build's own use, before any verb is set up.
  if (argc > 1 && argv[1] == kWriteManualFiles)
    return WriteManualFiles(std::span<char* const>(argv + 2, argc - 2));
  std::vector<char*> args(argv, argv + argc);
  static char help_flag[] = "--help";
  if (argc > 1 && std::string_view(argv[1]) == "help") {
    args.erase(args.begin() + 1);
    args.push_back(help_flag);
    argc = static_cast<int>(args.size());
    argv = args.data();
  }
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
    return Fail(
        InputFailure(fmt::format("unknown verb '{}'; the verbs are {} (see "
                                 "--help)",
                                 argv[1], fmt::join(verbs, ", "))));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() != 0) {
      // An option refused: said once, as every failure is, and where to
      // read more.
      const std::string verb =
          argc > 1 && argv[1][0] != '-' ? std::string(" ") + argv[1] : "";
      return Fail(InputFailure(fmt::format(
          "{}\nrun 'portrait_forge{} --help' for more", e.what(), verb)));
    }
    const int status = app.exit(e);
    // --help and --version print to standard output: lost, they fail.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))
      return Fail(InputFailure("cannot write to standard output"));
    return status == 0 ? 0 : kExitInput;
  }
  const std::span<const Verb> table = Verbs();
  for (size_t k = 0; k < table.size(); ++k)
    if (runs[k] && app.get_subcommand(table[k].name)->parsed())
      return runs[k]();
  return kExitInput;
}

}  // namespace

const char kCommandSummary[] =
    "Makes and inspects the portrait source text: a program that prints "
    "itself as a picture.";

std::span<const Verb> Verbs() { return kVerbs; }

std::vector<VerbRun> SetUpCommand(CLI::App& app, std::string_view named) {
  return SetUp(app, [named](const Verb& verb) { return named == verb.name; });
}

std::vector<VerbRun> SetUpEveryVerb(CLI::App& app) {
  return SetUp(app, [](const Verb&) { return true; });
}

int RunCommand(int argc, char** argv) {
  // No input may end the tool with an abort: whatever escapes is the
  // toolkit's own failure, said and ended as every failure is.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    return Fail(InternalFailure(fmt::format("internal error: {}", e.what())));
  } catch (...) {
    return Fail(InternalFailure("internal error"));
  }
}

}  // namespace portrait
