#include "command/report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testdata/command.h"

namespace portrait {
namespace {

TEST(Report, MessagesAreSaidOnceUnderTheToolsName) {
  testing::internal::CaptureStderr();
  Complain("--rows: too many");
  ComplainAt("f.c", "ab\ncd", InputFailure("what", 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "portrait_forge: --rows: too many\nf.c:2:2: what\n");
}

TEST(Report, WhatIsWrittenToStandardOutputIsWrittenWhole) {
  testing::internal::CaptureStdout();
  EXPECT_TRUE(WriteOut("picture\n"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "picture\n");
}

TEST(Report, AnInputThatCannotBeReadIsSaid) {
  const std::filesystem::path dir = FreshFolder("report");
  WriteText(dir / "in.c", "text");
  std::string text;
  EXPECT_TRUE(ReadInput((dir / "in.c").string(), &text));
  EXPECT_EQ(text, "text");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadInput((dir / "gone.c").string(), &text));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "portrait_forge: " + (dir / "gone.c").string() +
                ": No such file or directory\n");
}

// Every output is a file of its own: not an input by any name, not another
// output; empty paths are not files to compare.
TEST(Report, OutputsApartFromTheInputsAndEachOther) {
  const std::filesystem::path dir = FreshFolder("apart");
  const std::string in = (dir / "in.c").string();
  const std::string out = (dir / "out.c").string();
  WriteText(in, "in");
  std::filesystem::create_symlink("in.c", dir / "link.c");
  std::filesystem::create_hard_link(in, dir / "hard.c");
  const std::string link = (dir / "link.c").string();
  const std::string hard = (dir / "hard.c").string();
  const struct {
    std::vector<NamedFile> outputs, inputs;
    std::string said;  // empty: apart
  } cases[] = {
      {{{"-o", out}}, {{"", in}}, ""},
      {{{"-o", in}},
       {{"", in}},
       "-o " + in + " names the input " + in +
           "; give the output a path of "
           "its own; nothing was written"},
      {{{"-o", link}},
       {{"--c", in}},
       "-o " + link + " names the input --c " + in},
      {{{"-o", hard}},
       {{"--c", in}},
       "-o " + hard + " names the input --c " + in},
      {{{"-o", out}, {"--write-masks", (dir / "." / "out.c").string()}},
       {{"", in}},
       "-o " + out + " and --write-masks " + (dir / "." / "out.c").string() +
           " name one file; give each output a path of its own; nothing was "
           "written"},
      {{{"-o", ""}}, {{"", ""}}, ""},
      {{{"-o", out}}, {{"", "-"}, {"", ""}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputs[0].path);
    testing::internal::CaptureStderr();
    const bool apart = OutputsApart(c.outputs, c.inputs);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(apart, c.said.empty());
    if (c.said.empty())
      EXPECT_EQ(said, "");
    else
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace portrait
