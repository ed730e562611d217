// check, stats and show, run as the command runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/analysis.h"
#include "command/verbs.h"
#include "testdata/command.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

// What each build of the checked-in source prints, as a program's output.
std::string Printed(size_t k) {
  Analysis analysis;
  Failure why;
  EXPECT_TRUE(Analyse(CheckedInSource(), &analysis, &why)) << why.message;
  return analysis.layouts[k].text + "\n";
}

// check's status is the worst of all it was asked: a build that prints
// another text is a rule that fails, whichever --against it was, and an
// output that cannot be read is an input refused.
TEST(CheckVerbs, EveryAgainstCounts) {
  const std::filesystem::path dir = FreshFolder("against");
  const std::string c = (dir / "c.txt").string();
  const std::string cxx98 = (dir / "cxx98.txt").string();
  const std::string wrong = (dir / "wrong.txt").string();
  const std::string gone = (dir / "gone.txt").string();
  WriteText(c, Printed(0));
  WriteText(cxx98, Printed(1));
  WriteText(wrong, "another text\n");
  const struct {
    std::vector<std::string> against;
    int status;
  } cases[] = {
      {{"c=" + c, "c++98=" + cxx98}, 0},
      {{"c=" + wrong, "c++98=" + cxx98}, 1},
      {{"c=" + c, "c++98=" + wrong}, 1},
      {{"c++11=" + c}, 1},
      {{"c=" + gone, "c++98=" + cxx98}, 2},
      {{"c=" + wrong, "c++98=" + gone}, 2},
      {{"c=" + gone, "c++98=" + wrong}, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"check", "-q", PORTRAIT_SOURCE_FILE};
    for (const std::string& pair : c.against)
      args.insert(args.end(), {"--against", pair});
    SCOPED_TRACE(testing::PrintToString(c.against));
    const Said said = RunVerbs(args);
    EXPECT_EQ(said.status, c.status) << said.err;
    EXPECT_EQ(said.err.find("prints another text") != std::string::npos,
              c.status == 1 ||
                  (c.status == 2 && said.err.find(wrong) != std::string::npos))
        << said.err;
  }
}

// check, stats and show on a file that is no source of this kind, on one
// whose picture no build can lay out, and on the checked-in source.
TEST(CheckVerbs, ExitStatuses) {
  const std::filesystem::path dir = FreshFolder("statuses");
  const std::string past = (dir / "past.c").string();
  const std::string not_one = (dir / "not.c").string();
  WriteText(past, PastTheBuffer());
  WriteText(not_one, "int main() {}\n");
  const std::string good = PORTRAIT_SOURCE_FILE;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;  // part of standard error
  } cases[] = {
      {{"check", good}, 0, ""},
      {{"check", past}, 1, "prints more than 9998 characters"},
      {{"check", not_one}, 2, not_one + ":1:1: the first line is not an"},
      {{"stats", good}, 0, ""},
      {{"stats", past}, 0, "faults found; portrait_forge check lists them"},
      {{"stats", not_one}, 2, "the first line is not an #include"},
      {{"show", "--dialect", "c++98", good}, 0, ""},
      {{"show", "--dialect", "c++98", past},
       1,
       "picture 2 (c++98) prints more than 9998 characters; the build "
       "overruns its buffer"},
      {{"show", "--dialect", "c", past}, 0, ""},
      {{"show", not_one}, 2, "the first line is not an #include"},
      {{"check", (dir / "gone.c").string()}, 2, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Said said = RunVerbs(c.args);
    EXPECT_EQ(said.status, c.status) << said.err;
    if (c.said.empty())
      EXPECT_EQ(said.err, "");
    else
      EXPECT_NE(said.err.find(c.said), std::string::npos) << said.err;
  }
  EXPECT_EQ(RunVerbs({"show", "--dialect", "c++98", good}).out, Printed(1));
  EXPECT_EQ(RunVerbs({"check", good}).out,
            good + ": all rules hold for the three pictures\n");
}

}  // namespace
}  // namespace portrait
