// portrait_forge: makes and inspects the portrait source text.
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "checker.h"
#include "difference.h"
#include "figures.h"
#include "file.h"
#include "forge.h"
#include "mask.h"
#include "model.h"
#include "probe.h"
#include "source.h"

namespace {

// Exit codes: a rule could not be met, or input could not be read at all.
constexpr int kExitRule = 1;
// Also the status when the result cannot be written, and for a wrong command line.
constexpr int kExitInput = 2;

// Reads `path` into `text`; says why on stderr when it cannot.
bool ReadInput(const std::string& path, std::string* text) {
  // The message already goes to stderr here, so callers return their exit code without printing
  // anything more.
  std::string err;
  if (portrait::ReadFile(path, text, &err))
    return true;
  std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
  return false;
}

// The masks stand in picture order: C, C++98, C++11. RunForge uses the same index for the masks,
// the dialects and the results.
struct ForgeOptions {
  std::string source = "source/portrait.c";
  // Empty means that the source file itself is replaced.
  std::string output;
  std::array<std::string, 3> masks = {
      "pictures/kestrel.txt", "pictures/heron.txt", "pictures/glass.txt"};
  bool to_stdout = false;
  bool quiet = false;
};

// Everything is read and forged in memory before the output is opened, so a source, a mask or a
// rule that fails leaves the file on disk as it was. Unreadable input gives status 2, a text that
// cannot be forged status 1.
int RunForge(const ForgeOptions& opt) {
  using namespace portrait;
  std::string err, text;
  Source base;
  if (!ReadInput(opt.source, &text))
    return kExitInput;
  if (!ReadSource(text, &base, &err)) {
    // The message begins with the place in the text, so the file name is put straight before it;
    // messages of LoadMask name their own file and take the program's name instead.
    std::fprintf(stderr, "%s:%s\n", opt.source.c_str(), err.c_str());
    return kExitInput;
  }
  std::array<Mask, 3> masks;
  for (size_t k = 0; k < 3; ++k) {
    if (!LoadMask(opt.masks[k], &masks[k], &err)) {
      std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
      return kExitInput;
    }
  }
  Forged forged;
  if (!ForgeSource(base, masks, &forged, &err)) {
    std::fprintf(stderr, "portrait_forge: %s\nnothing was written\n",
                 err.c_str());
    return kExitRule;
  }
  // The report goes to stderr, so that with --stdout the standard output carries the source text
  // alone. With --quiet the warning about unused mask rows is left out too.
  if (!opt.quiet) {
    for (size_t k = 0; k < 3; ++k) {
      const Layout& l = forged.layouts[k];
      std::fprintf(stderr,
                   "picture %zu (%s): starts at %zu, %zu codes, %zu rows, "
                   "widest %zu, %zu characters\n",
                   k + 1, DialectName(kDialects[k]), forged.probe[k],
                   forged.codes[k].size(), CountRows(l.text), WidestRow(l.text),
                   l.text.size());
      if (forged.rows_unused[k] > 0)
        std::fprintf(stderr,
                     "%s: warning: the text ends %zu rows before the "
                     "mask does\n",
                     masks[k].name.c_str(), forged.rows_unused[k]);
    }
  }
  if (!opt.quiet)
    std::fprintf(stderr,
                 "%zu spare codes after picture 3, fixed point in %zu "
                 "rounds\n",
                 forged.spare, forged.rounds);
  if (opt.to_stdout) {
    // Written by size, so the text goes out byte for byte, with no newline added. The flush comes
    // before the status is chosen, because buffered output may fail only when it is flushed.
    std::fwrite(forged.source.data(), 1, forged.source.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : kExitInput;
  }
  const std::string out = opt.output.empty() ? opt.source : opt.output;
  if (!WriteFileAtomically(out, forged.source, &err)) {
    std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
    return kExitInput;
  }
  return 0;
}

struct FitOptions {
  std::string source = "source/portrait.c";
  std::string mask;
  size_t codes = 1301;
};

// Reports how one mask takes the text: for drawing masks to size.
int RunFit(const FitOptions& opt) {
  using namespace portrait;
  std::string err, text;
  Source base;
  Mask mask;
  // The checks run from left to right and stop at the first failure, so err holds the message of
  // the step that failed.
  if (!ReadFile(opt.source, &text, &err) || !ReadSource(text, &base, &err) ||
      !LoadMask(opt.mask, &mask, &err)) {
    std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
    return kExitInput;
  }
  Fit fit;
  size_t slots = 0;
  // The inputs were readable at this point, so a failure counts as a rule not met, status 1, not
  // as bad input.
  if (!FitAlone(base, mask, opt.codes, &fit, &slots, &err)) {
    std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
    return kExitRule;
  }
  // The figures go to stdout as the command's result, while errors go to stderr.
  std::printf(
      "codes %zu\nrows used %zu of %zu\ncells %zu\ncells left %zu\n"
      "text %zu\n",
      fit.codes.size(), fit.rows_used, mask.rows.size(), mask.Cells(),
      fit.cells_left, slots);
  return 0;
}

// Reads FILE and checks it; prints why and returns false when it cannot.
bool ReadAndCheck(const std::string& file, std::string* text,
                  portrait::Checked* checked) {
  std::string err;
  if (!ReadInput(file, text))
    return false;
  // False means that the text could not be checked at all. Broken rules do not make it false: they
  // come back in checked->faults, and each caller decides what they mean for its exit status.
  if (!portrait::CheckSource(*text, checked, &err)) {
    std::fprintf(stderr, "%s:%s\n", file.c_str(), err.c_str());
    return false;
  }
  return true;
}

struct CheckOptions {
  std::string file;
  std::vector<std::string> against;  // DIALECT=OUTPUT
  bool quiet = false;
};

// Checks every rule for the three pictures, and compares outputs of real
// builds against the model.
int RunCheck(const CheckOptions& opt) {
  using namespace portrait;
  std::string text;
  Checked checked;
  if (!ReadAndCheck(opt.file, &text, &checked))
    return kExitInput;
  // Faults are printed before any output is compared, so they appear even when an --against
  // argument is wrong and ends the run.
  std::fputs(FormatFaults(opt.file, text, checked.faults).c_str(), stderr);
  bool same = true;
  for (const std::string& pair : opt.against) {
    // The split is at the first '=', so a path may contain more of them: "c=out=1.txt" gives
    // dialect c and path out=1.txt.
    const size_t eq = pair.find('=');
    Dialect dialect;
    // The test for npos comes first, so an argument without '=' is never split; dialect is read
    // only after ParseDialect has set it.
    if (eq == std::string::npos ||
        !ParseDialect(pair.substr(0, eq), &dialect)) {
      std::fprintf(stderr,
                   "portrait_forge: --against takes DIALECT=FILE with "
                   "DIALECT c, c++98 or c++11, not '%s'\n",
                   pair.c_str());
      return kExitInput;
    }
    const std::string path = pair.substr(eq + 1);
    std::string output;
    if (!ReadInput(path, &output))
      return kExitInput;
    // The dialect's enum value picks the layout to compare with. An empty answer means that the
    // outputs are the same.
    const std::string diff = FirstDifference(
        checked.layouts[static_cast<size_t>(dialect)].text, output,
        std::string("model ") + DialectName(dialect), path);
    if (!diff.empty()) {
      std::fprintf(stderr, "%s: the %s build prints another text; %s\n",
                   path.c_str(), DialectName(dialect), diff.c_str());
      // Only noted, so the remaining outputs are still compared; an output that cannot be read
      // ends the run at once.
      same = false;
    }
  }
  if (!checked.faults.empty() || !same)
    return kExitRule;
  if (!opt.quiet)
    std::printf("%s: all rules hold for the three pictures\n",
                opt.file.c_str());
  return 0;
}

struct StatsOptions {
  std::string file;
  bool json = false;
};

// Faults do not change the exit status here: the figures are printed all the same, and stderr gets
// only the number of faults.
int RunStats(const StatsOptions& opt) {
  using namespace portrait;
  std::string text;
  Checked checked;
  if (!ReadAndCheck(opt.file, &text, &checked))
    return kExitInput;
  const Figures figures = Measure(checked);
  const std::string out =
      opt.json ? FiguresJson(figures) : FiguresTable(figures);
  std::fputs(out.c_str(), stdout);
  if (!checked.faults.empty())
    std::fprintf(stderr,
                 "%s: %zu faults found; portrait_forge check lists them\n",
                 opt.file.c_str(), checked.faults.size());
  return std::fflush(stdout) == 0 ? 0 : kExitInput;
}

struct ShowOptions {
  std::string file;
  std::string dialect = "c";
};

// Prints what the build in one dialect prints, without compiling.
int RunShow(const ShowOptions& opt) {
  using namespace portrait;
  Dialect dialect;
  if (!ParseDialect(opt.dialect, &dialect)) {
    std::fprintf(stderr, "portrait_forge: unknown dialect '%s'\n",
                 opt.dialect.c_str());
    return kExitInput;
  }
  std::string text, err;
  Program program;
  Layout layout;
  if (!ReadInput(opt.file, &text))
    return kExitInput;
  // Predict needs the compacted text and the probe that LoadProgram fills in, so it runs only
  // after that has succeeded. Both leave their message in err.
  if (!LoadProgram(text, &program, &err) ||
      !Predict(program, dialect, &layout, &err)) {
    std::fprintf(stderr, "%s:%s\n", opt.file.c_str(), err.c_str());
    return kExitInput;
  }
  // Predict has already added the final newline, so the text is written as it is.
  std::fwrite(layout.text.data(), 1, layout.text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kExitInput;
}

}  // namespace

int main(int argc, char** argv) {
  // Each option is bound to a field of a local struct, which app.parse fills in. The structs
  // therefore have to live until a Run function has used them, and their initial values serve as
  // the defaults.
  CLI::App app{
      "Makes and inspects the portrait source text: a program that "
      "prints itself as a picture."};
  // Exactly one subcommand has to be given.
  app.require_subcommand(1);
  // PORTRAIT_VERSION has to be a string literal, because it is joined to the text before it at
  // compile time.
  app.set_version_flag("--version", "portrait_forge " PORTRAIT_VERSION);

  ForgeOptions forge;
  CLI::App* cmd = app.add_subcommand(
      "forge", "Write the source text anew from the three masks.");
  cmd->add_option("--source", forge.source,
                  "Source text that gives main, the caption and the "
                  "directives")
      ->capture_default_str();
  cmd->add_option("-o,--output", forge.output,
                  "Where to write (default: the --source file itself)");
  cmd->add_option("--c", forge.masks[0], "Mask of picture 1, the C build's")
      ->capture_default_str();
  cmd->add_option("--cxx98", forge.masks[1],
                  "Mask of picture 2, the C++98 build's")
      ->capture_default_str();
  cmd->add_option("--cxx11", forge.masks[2],
                  "Mask of picture 3, the C++11 build's")
      ->capture_default_str();
  cmd->add_flag("--stdout", forge.to_stdout,
                "Print the new source text instead of writing a file");
  cmd->add_flag("-q,--quiet", forge.quiet, "Do not report the pictures");

  FitOptions fit;
  CLI::App* fit_cmd = app.add_subcommand(
      "fit",
      "Fit one mask alone and report the codes it takes, for drawing "
      "masks to size.");
  fit_cmd->add_option("mask", fit.mask, "The mask")->required();
  fit_cmd->add_option("--source", fit.source, "Source text that gives main")
      ->capture_default_str();
  fit_cmd
      ->add_option("--codes", fit.codes,
                   "Code characters of all pictures in the text")
      ->capture_default_str();

  CheckOptions check;
  CLI::App* check_cmd = app.add_subcommand(
      "check", "Check every rule of a source text, for the three pictures.");
  check_cmd->footer(
      "Checks the picture rules, the code alphabet, the output limit, the "
      "probe values and the fixed point, and prints each fault as "
      "FILE:ROW:COL: RULE: what was found.\nExit status: 0 all holds, 1 a "
      "rule fails or --against differs, 2 the file cannot be read as a "
      "source of this kind.");
  check_cmd->add_option("file", check.file, "The source text")->required();
  check_cmd->add_option(
      "--against", check.against,
      "DIALECT=FILE: also compare what a real build printed (c, c++98 or "
      "c++11) with the model");
  check_cmd->add_flag("-q,--quiet", check.quiet, "Say nothing when all holds");

  StatsOptions stats;
  CLI::App* stats_cmd = app.add_subcommand(
      "stats", "Print the figures of a source text and of its three pictures.");
  stats_cmd->add_option("file", stats.file, "The source text")->required();
  stats_cmd->add_flag("--json", stats.json, "Print them as JSON");

  ShowOptions show;
  CLI::App* show_cmd = app.add_subcommand(
      "show", "Print exactly what the build in one dialect prints.");
  show_cmd->add_option("file", show.file, "The source text")->required();
  show_cmd->add_option("--dialect", show.dialect, "c, c++98 or c++11")
      ->capture_default_str();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version. app.exit prints the text and returns 0 for
    // those; its other codes are all turned into 2, so that status 1 keeps meaning a rule that
    // failed.
    return app.exit(e) == 0 ? 0 : kExitInput;
  }
  if (cmd->parsed())
    return RunForge(forge);
  if (fit_cmd->parsed())
    return RunFit(fit);
  if (check_cmd->parsed())
    return RunCheck(check);
  if (stats_cmd->parsed())
    return RunStats(stats);
  if (show_cmd->parsed())
    return RunShow(show);
  return kExitInput;
}
