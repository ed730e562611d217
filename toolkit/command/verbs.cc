// The table of verbs, and the command made of it.
#include "command/verbs.h"

#include <array>

#include "command/report.h"

namespace portrait {

namespace {

constexpr std::array<Verb, 7> kVerbs = {{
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
}};

// SetUpCommand, with the options of each verb `full` says.
template <typename Full>
std::vector<VerbRun> SetUp(CLI::App& app, Full full) {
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

}  // namespace portrait
