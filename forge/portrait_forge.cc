// portrait_forge: makes and inspects the portrait source text.
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <string>

#include "file.h"
#include "forge.h"
#include "mask.h"
#include "probe.h"
#include "source.h"

namespace {

// Exit codes: a rule could not be met, or input could not be read at all.
constexpr int kExitRule = 1;
constexpr int kExitInput = 2;

struct ForgeOptions {
  std::string source = "source/portrait.c";
  std::string output;
  std::array<std::string, 3> masks = {
      "pictures/kestrel.txt", "pictures/heron.txt", "pictures/glass.txt"};
  bool to_stdout = false;
  bool quiet = false;
};

int RunForge(const ForgeOptions& opt) {
  using namespace portrait;
  std::string err, text;
  Source base;
  if (!ReadFile(opt.source, &text, &err)) {
    std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
    return kExitInput;
  }
  if (!ReadSource(text, &base, &err)) {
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
  if (!ReadFile(opt.source, &text, &err) || !ReadSource(text, &base, &err) ||
      !LoadMask(opt.mask, &mask, &err)) {
    std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
    return kExitInput;
  }
  Fit fit;
  size_t slots = 0;
  if (!FitAlone(base, mask, opt.codes, &fit, &slots, &err)) {
    std::fprintf(stderr, "portrait_forge: %s\n", err.c_str());
    return kExitRule;
  }
  std::printf(
      "codes %zu\nrows used %zu of %zu\ncells %zu\ncells left %zu\n"
      "text %zu\n",
      fit.codes.size(), fit.rows_used, mask.rows.size(), mask.Cells(),
      fit.cells_left, slots);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Makes and inspects the portrait source text: a program that "
      "prints itself as a picture."};
  app.require_subcommand(1);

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

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kExitInput;
  }
  if (cmd->parsed())
    return RunForge(forge);
  if (fit_cmd->parsed())
    return RunFit(fit);
  return kExitInput;
}
