#include "command/verbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "model/file.h"
#include "testdata/command.h"

namespace portrait {
namespace {

// The verbs as the table names them, in its order.
std::vector<std::string> VerbNames() {
  std::vector<std::string> names;
  for (const Verb& verb : Verbs())
    names.push_back(verb.name);
  return names;
}

TEST(Verbs, EachVerbOnceWithASummaryAndASetUp) {
  std::set<std::string> seen;
  for (const Verb& verb : Verbs()) {
    EXPECT_TRUE(seen.insert(verb.name).second) << verb.name;
    EXPECT_NE(std::string(verb.summary), "") << verb.name;
    EXPECT_NE(verb.setup, nullptr) << verb.name;
  }
  EXPECT_FALSE(seen.empty());
}

// Only the verb named is set up; for the manual page, every one is.
TEST(Verbs, OnlyTheVerbNamedIsSetUp) {
  for (const Verb& named : Verbs()) {
    CLI::App app{kCommandSummary};
    const std::vector<VerbRun> runs = SetUpCommand(app, named.name);
    ASSERT_EQ(runs.size(), Verbs().size());
    for (size_t k = 0; k < runs.size(); ++k)
      EXPECT_EQ(static_cast<bool>(runs[k]),
                std::string(Verbs()[k].name) == named.name)
          << named.name << " " << Verbs()[k].name;
  }
  CLI::App app{kCommandSummary};
  const std::vector<VerbRun> every = SetUpEveryVerb(app);
  EXPECT_TRUE(std::all_of(every.begin(), every.end(),
                          [](const VerbRun& run) { return bool(run); }));
  EXPECT_EQ(app.get_subcommands({}).size(), Verbs().size());
}

// The verbs docs/toolkit.md's table lists, in its order.
std::vector<std::string> DocumentedVerbs() {
  std::string page, err;
  EXPECT_TRUE(ReadFile(PORTRAIT_DOCS "/toolkit.md", &page, &err)) << err;
  std::vector<std::string> names;
  const size_t heading = page.find("\n## The verbs\n");
  EXPECT_NE(heading, std::string::npos);
  const size_t table = page.find("\n|", heading);
  const size_t end = page.find("\n\n", table);
  for (size_t at = page.find("\n| `", table); at < end;
       at = page.find("\n| `", at + 1)) {
    const size_t quote = page.find('`', at + 4);
    names.push_back(page.substr(at + 4, quote - at - 4));
  }
  return names;
}

// The toolkit's reference has a row for each verb of the table, and no
// other: a verb added without its docs fails here.
TEST(Verbs, TheToolkitPageListsEveryVerb) {
  std::vector<std::string> documented = DocumentedVerbs();
  std::vector<std::string> verbs = VerbNames();
  std::sort(documented.begin(), documented.end());
  std::sort(verbs.begin(), verbs.end());
  EXPECT_EQ(documented, verbs)
      << "docs/toolkit.md's table of verbs should have a row for each verb "
         "of command/verbs.cc's kVerbs, and only those";
}

// How the command exits and what it says, before any verb runs.
TEST(Verbs, TheCommandLine) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole of standard error
  } cases[] = {
      {{"bogus"},
       2,
       "portrait_forge: unknown verb 'bogus'; the verbs are forge, "
       "mask, fit, check, stats, show, preview (see --help)\n"},
      {{},
       2,
       "portrait_forge: A subcommand is required\nrun 'portrait_forge "
       "--help' for more\n"},
      {{"--bogus"},
       2,
       "portrait_forge: A subcommand is required\nrun 'portrait_forge "
       "--help' for more\n"},
      {{"forge", "--rows", "x"},
       2,
       "portrait_forge: --rows: takes a whole number from 1 to 4999 in "
       "decimal, not 'x'\nrun 'portrait_forge forge --help' for more\n"},
      {{"check"},
       2,
       "portrait_forge: file is required\nrun 'portrait_forge check --help' "
       "for more\n"},
      {{"--version"}, 0, ""},
      {{"help"}, 0, ""},
      {{"help", "preview"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    const Said said = RunVerbs(c.args);
    EXPECT_EQ(said.status, c.status);
    EXPECT_EQ(said.err, c.err);
  }
  EXPECT_EQ(RunVerbs({"--version"}).out.rfind("portrait_forge ", 0), 0u);
  const Said help = RunVerbs({"help", "forge"});
  EXPECT_EQ(help.out, RunVerbs({"forge", "--help"}).out);
  EXPECT_NE(help.out.find("--rows"), std::string::npos);
  // The command's help lists every verb with its summary's first words.
  const Said all = RunVerbs({"--help"});
  for (const Verb& verb : Verbs())
    EXPECT_NE(all.out.find(verb.name), std::string::npos) << verb.name;
}

}  // namespace
}  // namespace portrait
