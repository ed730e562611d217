// forge and fit, run as the command runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/verbs.h"
#include "testdata/command.h"

namespace portrait {
namespace {

// --rows and --width pad the text to a size: refused before anything is
// read or made when the targets fix the text's length or that size.
TEST(ForgeVerbs, ASizeAndTargetsThatFixItAreRefusedUpFront) {
  const std::filesystem::path dir = FreshFolder("clash");
  const struct {
    const char* targets;
    const char* option;
    std::string said;  // empty: no clash
  } cases[] = {
      {R"({"pictures":[{"picture":2,"first_code":438}]})", "--rows",
       "fix the length of the text already"},
      {R"({"pictures":[{"picture":3,"first_code":900}]})", "--width",
       "fix the length of the text already"},
      {R"({"pictures":[{"picture":1,"codes_read":361}]})", "--rows",
       "fix the length of the text already"},
      {R"({"stored":1958})", "--rows", "fix the length of the text already"},
      {R"({"compacted":1773})", "--width",
       "fix the length of the text already"},
      {R"({"pictures":[{"picture":2,"rows":62}]})", "--rows",
       "give picture 2 (c++98) its rows already"},
      {R"({"pictures":[{"picture":1,"widest_row":100}]})", "--width",
       "give picture 1 (c) its widest row already"},
      {R"({"pictures":[{"picture":1,"widest_row":100}]})", "--rows", ""},
      {R"({"pictures":[{"picture":3,"slots_spare":1}]})", "--rows", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.targets);
    const std::string targets = (dir / "targets.json").string();
    WriteText(targets, c.targets);
    const Said said = RunVerbs({"forge", "-q", "-o", (dir / "out.c").string(),
                                c.option, "40", "--targets", targets});
    if (c.said.empty()) {
      EXPECT_EQ(said.err.find("give one or the other"), std::string::npos)
          << said.err;
      continue;
    }
    EXPECT_EQ(said.status, 2);
    EXPECT_EQ(said.err, "portrait_forge: " + std::string(c.option) +
                            ": the targets of " + targets + " " + c.said +
                            "; give one or the other\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.c"));
  }
}

// The forge from what is built in writes a source that checks; a size the
// text cannot reach is a rule that fails, with nothing written.
TEST(ForgeVerbs, ExitStatuses) {
  const std::filesystem::path dir = FreshFolder("forge");
  const std::string out = (dir / "out.c").string();
  const Said made = RunVerbs({"forge", "-q", "-o", out});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(RunVerbs({"check", "-q", out}).status, 0);
  const Said small = RunVerbs(
      {"forge", "-q", "-o", (dir / "small.c").string(), "--rows", "1"});
  EXPECT_EQ(small.status, 1);
  EXPECT_NE(small.err.find("nothing was written"), std::string::npos)
      << small.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "small.c"));
  const Said unread = RunVerbs({"forge", "-q", "-o", (dir / "x.c").string(),
                                "--c", (dir / "gone.txt").string()});
  EXPECT_EQ(unread.status, 2);
  EXPECT_EQ(RunVerbs({"forge", "-q", "-o", ""}).status, 2);
}

// fit reports how a mask takes the text; a mask it cannot read is refused.
TEST(ForgeVerbs, FitReportsTheCodes) {
  const Said fit = RunVerbs({"fit", PORTRAIT_PICTURES "/heron.txt"});
  EXPECT_EQ(fit.status, 0) << fit.err;
  EXPECT_EQ(fit.out.rfind("codes ", 0), 0u) << fit.out;
  EXPECT_NE(fit.out.find("\noverlap "), std::string::npos) << fit.out;
  EXPECT_EQ(RunVerbs({"fit", PORTRAIT_PICTURES "/preview.png"}).status, 2);
  // A mask whose first rows cannot hold the directives cannot be fitted.
  const std::filesystem::path dir = FreshFolder("fit");
  WriteText(dir / "one.txt", "#\n");
  const Said tiny = RunVerbs({"fit", (dir / "one.txt").string()});
  EXPECT_EQ(tiny.status, 1);
  EXPECT_NE(tiny.err.find("one.txt:2:1: the first two rows hold the "
                          "directives and must have filled cells"),
            std::string::npos)
      << tiny.err;
  EXPECT_EQ(
      RunVerbs({"fit", "--codes", "29995", PORTRAIT_PICTURES "/heron.txt"})
          .status,
      2);
}

}  // namespace
}  // namespace portrait
