// The command's verbs as one table: each has a name, a one-line summary,
// and a function that adds its options to its subcommand and gives back
// how it runs once the command line is parsed. To add a verb, write its
// setup function beside its kind and add a row to kVerbs.
#ifndef PORTRAIT_COMMAND_VERBS_H_
#define PORTRAIT_COMMAND_VERBS_H_

#include <CLI/CLI.hpp>
#include <functional>
#include <span>

namespace portrait {

/// Runs a verb whose options are parsed; returns its exit status.
using VerbRun = std::function<int()>;

/// One verb of the command.
struct Verb {
  const char* name;     ///< as typed after portrait_forge
  const char* summary;  ///< what it does, for --help
  /// Adds the verb's options and footer to `cmd`, bound to state the
  /// returned run owns.
  VerbRun (*setup)(CLI::App* cmd);
};

/// Writes the source text anew from three drawings.
VerbRun SetUpForge(CLI::App* cmd);
/// Writes an image's text mask.
VerbRun SetUpMask(CLI::App* cmd);
/// Fits one mask alone.
VerbRun SetUpFit(CLI::App* cmd);
/// Checks every rule of a source.
VerbRun SetUpCheck(CLI::App* cmd);
/// Prints a source's figures.
VerbRun SetUpStats(CLI::App* cmd);
/// Prints what one build prints.
VerbRun SetUpShow(CLI::App* cmd);
/// Renders the three printed pictures into a PNG.
VerbRun SetUpPreview(CLI::App* cmd);

/// Every verb, in the order --help lists them.
std::span<const Verb> Verbs();

/// The command's description, atop --help.
extern const char kCommandSummary[];

/// Sets up `app`, made with kCommandSummary, as the command: --version,
/// every verb as a subcommand, and the options of the one named `named`
/// (none for any other name). Returns the run of each verb set up, indexed
/// as Verbs(); the others are empty.
std::vector<VerbRun> SetUpCommand(CLI::App& app, std::string_view named);

/// The same with every verb's options set up, for the manual page.
std::vector<VerbRun> SetUpEveryVerb(CLI::App& app);

/// The command: parses `argv` and runs the verb it names; returns the exit
/// status. Nothing escapes it: whatever goes wrong unforeseen is said as an
/// internal error.
int RunCommand(int argc, char** argv);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_VERBS_H_
