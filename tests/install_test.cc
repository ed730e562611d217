// The programs as `cmake --install` lays them out: each of the three prints
// what its built program prints, portrait_forge tells its version, and its
// manual page shows what its help says.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "closure.h"
#include "model/difference.h"
#include "run.h"

namespace {

using namespace portrait_tests;

// A built program and the name it is installed under.
struct Installed {
  const char* built;
  const char* name;
};

const Installed kPrograms[] = {
    {PORTRAIT_C, "portrait_c"},
    {PORTRAIT_CXX98, "portrait_cxx98"},
    {PORTRAIT_CXX11, "portrait_cxx11"},
};

// Where the installed program NAME is.
std::string InstalledPath(const std::string& name) {
  return std::string(PORTRAIT_INSTALL_BIN) + "/" + name;
}

TEST(Install, EachProgramPrintsWhatItsBuildPrints) {
  for (const Installed& program : kPrograms) {
    const Ran built = RunProgram({program.built});
    const Ran installed = RunProgram({InstalledPath(program.name)});
    EXPECT_EQ(installed.status, 0) << program.name << ": " << installed.err;
    ASSERT_FALSE(built.out.empty()) << program.built;
    EXPECT_TRUE(installed.out == built.out)
        << program.name << ": "
        << portrait::FirstDifference(built.out, installed.out, "built",
                                     "installed");
  }
}

// The installed forge needs no file of the repository: from an empty
// directory it forges from the source and drawings built into it, writes
// standard output unless -o names a file, and what it writes closes.
TEST(Install, TheInstalledForgeWorksFromAnEmptyDirectory) {
  const std::filesystem::path dir = FreshDir(PORTRAIT_WORK_DIR "/anywhere");
  const std::string forge = InstalledPath("portrait_forge");
  const Ran printed = RunProgram(
      {"/bin/sh", "-c",
       "cd '" + dir.string() + "' && exec '" + forge + "' forge -q"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out.substr(0, 18), "#include<stdio.h>\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  const Ran written = RunProgram(
      {"/bin/sh", "-c",
       "cd '" + dir.string() + "' && exec '" + forge + "' forge -o me.c"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.err.find("kestrel.txt (built in): "), std::string::npos)
      << written.err;
  const std::string text = Slurp((dir / "me.c").string());
  EXPECT_EQ(text, printed.out);
  ExpectClosureWithGccAndClang(text);
}

// Each shell's completion script, installed where the shell looks, loads
// and offers the verbs, and a verb's options.
TEST(Install, CompletionsOfferTheVerbs) {
  const std::string data = PORTRAIT_INSTALL_DATA;
  const struct {
    const char* shell;
    std::string script;
    std::string verbs, options;  // commands that print what is offered
  } kShells[] = {
      {"bash", data + "/bash-completion/completions/portrait_forge",
       "COMP_WORDS=(portrait_forge ''); COMP_CWORD=1; _portrait_forge; "
       "echo \"${COMPREPLY[@]}\"",
       "COMP_WORDS=(portrait_forge forge --ba); COMP_CWORD=2; "
       "_portrait_forge; echo \"${COMPREPLY[@]}\""},
      {"zsh", data + "/zsh/vendor-completions/_portrait_forge",
       "_describe() { print -l -- \"${(@P)2}\" }; _arguments() { print -l -- "
       "\"$@\" }; CURRENT=2; words=(portrait_forge ''); _portrait_forge",
       "_arguments() { print -l -- \"$@\" }; CURRENT=3; "
       "words=(portrait_forge forge --ba); _portrait_forge"},
      {"fish", data + "/fish/vendor_completions.d/portrait_forge.fish",
       "complete -C 'portrait_forge '",
       "complete -C 'portrait_forge forge --ba'"},
  };
  for (const auto& s : kShells) {
    const std::string shell = std::string("/usr/bin/") + s.shell;
    ASSERT_TRUE(std::filesystem::exists(shell)) << shell << " is not installed";
    EXPECT_EQ(RunProgram({shell, "-n", s.script}).status, 0) << s.shell;
    const std::string load =
        std::string("source '") + s.script + "' " +
        (std::string(s.shell) == "fish" ? "; " : "2>/dev/null; ");
    const Ran verbs = RunProgram({shell, "-c", load + s.verbs});
    for (const char* verb : {"forge", "mask", "preview", "check"})
      EXPECT_NE(verbs.out.find(verb), std::string::npos)
          << s.shell << " offers no " << verb << ": " << verbs.out << verbs.err;
    const Ran options = RunProgram({shell, "-c", load + s.options});
    EXPECT_NE(options.out.find("--background"), std::string::npos)
        << s.shell << ": " << options.out << options.err;
  }
}

TEST(Install, ForgeTellsItsVersion) {
  const Ran ran = RunProgram({InstalledPath("portrait_forge"), "--version"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "portrait_forge " PORTRAIT_VERSION "\n");
}

// `text` with every run of white space made one space, and none at the
// ends: what a reader sees of it, however it is filled into lines.
std::string Collapsed(const std::string& text) {
  std::istringstream words(text);
  std::string out, word;
  while (words >> word)
    out += (out.empty() ? "" : " ") + word;
  return out;
}

// The manual page, as man lays it out and shows it, is the help of the
// command and of each verb: every line of their help is in it, save the
// usage lines and the headings, which the page gives as its own sections.
TEST(Install, ManualPageShowsWhatTheHelpSays) {
  const std::string page =
      std::string(PORTRAIT_INSTALL_MAN) + "/man1/portrait_forge.1.gz";
  ASSERT_TRUE(std::filesystem::is_regular_file(page)) << page;
  if (std::string(MAN_PATH).empty())
    GTEST_SKIP() << "man is not installed";
  // Wide enough that no line is filled or hyphenated; ASCII throughout.
  const Ran shown = RunProgram(
      {"/usr/bin/env", "LC_ALL=C", "MANWIDTH=4000", MAN_PATH, "-l", page});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  const std::string text = Collapsed(shown.out);
  std::vector<std::vector<std::string>> helps = {{"--help"}};
  for (const char* verb :
       {"forge", "mask", "fit", "check", "stats", "show", "preview"})
    helps.push_back({verb, "--help"});
  for (const std::vector<std::string>& args : helps) {
    std::vector<std::string> argv = {InstalledPath("portrait_forge")};
    argv.insert(argv.end(), args.begin(), args.end());
    const Ran help = RunProgram(argv);
    ASSERT_EQ(help.status, 0) << args[0] << ": " << help.err;
    std::istringstream lines(help.out);
    std::string line;
    size_t shown_lines = 0;
    while (std::getline(lines, line)) {
      const std::string said = Collapsed(line);
      const bool heading = !said.empty() && said.back() == ':' &&
                           said.find(' ') == std::string::npos;
      if (said.empty() || heading || said.rfind("Usage:", 0) == 0)
        continue;
      ++shown_lines;
      EXPECT_NE(text.find(said), std::string::npos)
          << args[0] << " --help says what the page does not: " << said;
    }
    EXPECT_GT(shown_lines, 2u) << args[0];
  }
}

}  // namespace
