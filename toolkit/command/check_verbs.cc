// The verbs that read a source as the builds do: check, stats and show.
#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "check/analysis.h"
#include "check/checker.h"
#include "check/compile.h"
#include "check/enclosure.h"
#include "check/figures.h"
#include "check/printed.h"
#include "check/rules.h"
#include "command/report.h"
#include "command/verbs.h"
#include "model/difference.h"
#include "model/probe.h"

namespace portrait {

namespace {

// Reads FILE and checks it; `failure` says why when it cannot, placed in
// the file.
bool ReadAndCheck(const std::string& file, std::string* text, Checked* checked,
                  Failure* failure) {
  if (!ReadInput(file, text, failure))
    return false;
  if (!CheckSource(*text, checked, failure)) {
    *failure = Placed(*failure, file, *text);
    return false;
  }
  return true;
}

struct CheckOptions {
  std::string file;
  std::vector<std::string> against;  // DIALECT=OUTPUT
  bool quiet = false;
  bool compile = false;  // also build the closure with real compilers
  bool anyway = false;   // and build it where the model cannot vouch for it
};

// Compares what a real build printed, in the file of `pair` (DIALECT=FILE),
// with the model. Returns 0 when they agree, else an exit status.
int CompareAgainst(const Checked& checked, const std::string& pair) {
  const size_t eq = pair.find('=');
  Dialect dialect;
  // The option's own check has passed.
  static_cast<void>(ParseDialect(pair.substr(0, eq), &dialect));
  const std::string path = pair.substr(eq + 1);
  std::string output;
  Failure failure;
  if (!ReadInput(path, &output, &failure))
    return Fail(failure);
  const std::string diff = FirstDifference(
      checked.layouts[static_cast<size_t>(dialect)].text + "\n", output,
      fmt::format("model {}", DialectName(dialect)), path);
  if (diff.empty())
    return 0;
  return Fail(Placed(RuleFailure(fmt::format("the {} build prints another "
                                             "text; {}",
                                             DialectName(dialect), diff)),
                     path, output));
}

// Builds `text` and its printed texts with $CC and $CXX and compares what
// each build prints with the model. Returns 0 when all agree, else the
// exit status of the failure: bad input when nothing could be built.
// `anyway`, the file is one the model cannot vouch for, and its programs
// run only enclosed: where they cannot be, nothing is built.
int CheckCompiled(const std::string& file, std::string_view text, bool quiet,
                  bool anyway) {
  const Compilers compilers = CompilersFromEnvironment();
  CompileFences fences;
  if (anyway) {
    const std::string why = WhyNotEnclosed(fences.programs.enclosure);
    if (!why.empty())
      return Fail(Placed(InputFailure("--compile-anyway refused: the programs "
                                      "it builds cannot be enclosed here, and "
                                      "would run with the rights of the user "
                                      "who runs check: " +
                                      why),
                         file, text));
    fences.enclosed_only = true;
  }
  Failure failure;
  if (!CompileClosure(text, compilers, fences, &failure))
    return Fail(Placed(failure, file, text));
  if (quiet)
    return 0;
  if (!WriteOut(fmt::format("{}: the text and its three printed texts, "
                            "built by {} and {} in the three dialects, "
                            "print what the model predicts\n",
                            file, compilers.cc, compilers.cxx),
                &failure))
    return Fail(failure);
  return 0;
}

// True when a fault of `checked` says that the code a compiler would see is
// not the program the model knows: its first lines, or its main.
bool CannotVouch(const Checked& checked) {
  return std::any_of(
      checked.faults.begin(), checked.faults.end(), [](const Fault& fault) {
        return fault.rule == Rule::kPreamble || fault.rule == Rule::kMainText;
      });
}

// Checks every rule for the three pictures, and compares outputs of real
// builds against the model.
int RunCheck(const CheckOptions& opt) {
  std::string text;
  Checked checked;
  Failure failure;
  if (!ReadAndCheck(opt.file, &text, &checked, &failure))
    return Fail(failure);
  std::fputs(FormatFaults(opt.file, text, checked.faults).c_str(), stderr);
  int status = checked.faults.empty() ? 0 : ExitStatus(FailureKind::kRule);
  for (const std::string& pair : opt.against) {
    const int compared = CompareAgainst(checked, pair);
    status = std::max(status, compared);
  }
  if (opt.compile && !opt.anyway && CannotVouch(checked)) {
    status = std::max(
        status,
        Fail(Placed(RuleFailure("--compile refused: the file's first lines "
                                "or main are not the program the model "
                                "knows, and a build would run whatever they "
                                "hold; --compile-anyway builds and runs it"),
                    opt.file, text)));
  } else if (opt.compile || opt.anyway) {
    status =
        std::max(status, CheckCompiled(opt.file, text, opt.quiet, opt.anyway));
  }
  if (status != 0 || opt.quiet)
    return status;
  if (!WriteOut(opt.file + ": all rules hold for the three pictures\n",
                &failure))
    return Fail(failure);
  return 0;
}

struct StatsOptions {
  std::string file;
  bool json = false;
};

int RunStats(const StatsOptions& opt) {
  std::string text;
  Checked checked;
  Failure failure;
  if (!ReadAndCheck(opt.file, &text, &checked, &failure))
    return Fail(failure);
  const Figures figures = Measure(checked);
  if (!checked.faults.empty())
    std::fprintf(stderr,
                 "%s: %zu faults found; portrait_forge check lists them\n",
                 opt.file.c_str(), checked.faults.size());
  if (!WriteOut(opt.json ? FiguresJson(figures) : FiguresTable(figures),
                &failure))
    return Fail(failure);
  return 0;
}

struct ShowOptions {
  std::string file;
  std::string dialect = "c";
};

// Prints what the build in one dialect prints, without compiling. A file
// that check and stats cannot read is refused the same way; a picture the
// program cannot lay out is a rule that fails.
int RunShow(const ShowOptions& opt) {
  Dialect dialect;
  // The option's own check has passed.
  static_cast<void>(ParseDialect(opt.dialect, &dialect));
  const size_t k = static_cast<size_t>(dialect);
  std::string text;
  Analysis analysis;
  Failure failure;
  if (!ReadInput(opt.file, &text, &failure))
    return Fail(failure);
  if (!Analyse(text, &analysis, &failure) || !LaidOut(analysis, k, &failure))
    return Fail(Placed(failure, opt.file, text));
  if (!WriteOut(analysis.layouts[k].text + "\n", &failure))
    return Fail(failure);
  return 0;
}

// The dialect names, for the options that take one.
std::vector<std::string> DialectNames() {
  std::vector<std::string> names;
  for (Dialect d : kDialects)
    names.push_back(DialectName(d));
  return names;
}

// Accepts DIALECT=FILE with a known dialect.
const CLI::Validator kDialectAndFile(
    [](std::string& pair) -> std::string {
      const size_t eq = pair.find('=');
      Dialect dialect;
      if (eq == std::string::npos || eq + 1 == pair.size() ||
          !ParseDialect(pair.substr(0, eq), &dialect))
        return "takes DIALECT=FILE with DIALECT c, c++98 or c++11, not '" +
               pair + "'";
      return "";
    },
    "DIALECT=FILE");

}  // namespace

VerbRun SetUpCheck(CLI::App* cmd) {
  auto opt = std::make_shared<CheckOptions>();
  cmd->footer(
      "Prints each fault as FILE:ROW:COL: RULE: what was found. The rules:\n" +
      RulesHelp() +
      "Exit status: 0 all holds, 1 a rule fails, --against differs or a "
      "--compile build fails or differs, 2 the file cannot be read as a "
      "source of this kind, --compile cannot run a compiler or "
      "--compile-anyway cannot enclose the programs.\n"
      "--compile builds the file and runs it as a program, with the rights "
      "of the user who runs check: in a private directory, for at most 10 s "
      "and 256 MiB, starting no process and writing no file. Where "
      "bubblewrap (bwrap) can, each program is enclosed in namespaces of its "
      "own: the file system read-only but for its directory, /tmp and /run "
      "empty, no network, no process outside to see or signal, and nothing "
      "of it left when check ends. It is refused where the file's first "
      "lines or main are not the program the model knows, unless "
      "--compile-anyway asks for it, which runs the programs enclosed or not "
      "at all.");
  cmd->add_option("file", opt->file, "The source text")->required();
  cmd->add_option("--against", opt->against,
                  "DIALECT=FILE: also compare what a real build printed (c, "
                  "c++98 or c++11) with the model")
      ->check(kDialectAndFile);
  cmd->add_flag("--compile", opt->compile,
                "also build the text and its printed texts with $CC and $CXX "
                "(default gcc, g++) in the three dialects, run them as "
                "programs, and compare with the model");
  cmd->add_flag("--compile-anyway", opt->anyway,
                "--compile even where the file's first lines or main are not "
                "the program the model knows: runs whatever the file holds, "
                "enclosed by bwrap, and is refused where it cannot be");
  cmd->add_flag("-q,--quiet", opt->quiet, "Say nothing when all holds");
  return [opt] { return RunCheck(*opt); };
}

VerbRun SetUpStats(CLI::App* cmd) {
  auto opt = std::make_shared<StatsOptions>();
  cmd->add_option("file", opt->file, "The source text")->required();
  cmd->add_flag("--json", opt->json, "Print them as JSON");
  return [opt] { return RunStats(*opt); };
}

VerbRun SetUpShow(CLI::App* cmd) {
  auto opt = std::make_shared<ShowOptions>();
  cmd->add_option("file", opt->file, "The source text")->required();
  cmd->add_option("--dialect", opt->dialect, "c, c++98 or c++11")
      ->capture_default_str()
      ->check(CLI::IsMember(DialectNames()));
  return [opt] { return RunShow(*opt); };
}

}  // namespace portrait
