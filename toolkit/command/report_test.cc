/*
 * Checks the messages and exit statuses a command ends with, and its rule that outputs never share
 * a file with an input or each other. The first two tests capture the standard streams around a
 * call and compare the exact text. The other two build real files in a folder of their own,
 * because reading and file identity are settled by the file system. Each table case starts from
 * its own Failure, so nothing carries over between cases.
 */
#include "command/report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testdata/command.h"

namespace portrait {
namespace {

// A failure is said once: placed in its file as compilers say it, any
// other under the tool's name; its kind alone gives the exit status.
TEST(Report, AFailureIsSaidOnceAndItsKindGivesTheStatus) {
  // Offset 4 in "ab\ncd" is the d, past the line break at offset 2, hence row 2, column 2. A
  // placed failure without an offset gives the file name alone.
  const struct {
    Failure failure;
    const char* said;
    int status;
  } cases[] = {
      {InputFailure("--rows: too many"), "portrait_forge: --rows: too many\n",
       kExitInput},
      {Placed(RuleFailure("what", 4), "f.c", "ab\ncd"), "f.c:2:2: what\n",
       kExitRule},
      {Placed(InputFailure("whole"), "f.c", "ab\ncd"), "f.c: whole\n",
       kExitInput},
      {RuleFailure("targets missed"), "portrait_forge: targets missed\n",
       kExitRule},
      {InternalFailure("internal error: lost"),
       "portrait_forge: internal error: lost\n", kExitInput},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    const int status = Fail(c.failure);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(status, c.status) << c.said;
    // Ties the status Fail returns to ExitStatus, so the two cannot drift apart.
    EXPECT_EQ(status, ExitStatus(c.failure.kind)) << c.said;
  }
}

TEST(Report, WhatIsWrittenToStandardOutputIsWrittenWhole) {
  testing::internal::CaptureStdout();
  Failure failure;
  EXPECT_TRUE(WriteOut("picture\n", &failure));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "picture\n");
}

TEST(Report, AnInputThatCannotBeReadIsBadInput) {
  const std::filesystem::path dir = FreshFolder("report");
  WriteText(dir / "in.c", "text");
  std::string text;
  Failure failure;
  EXPECT_TRUE(ReadInput((dir / "in.c").string(), &text, &failure));
  EXPECT_EQ(text, "text");
  // The folder exists and only the file is missing, so the message must be the path followed by
  // the system's own reason.
  EXPECT_FALSE(ReadInput((dir / "gone.c").string(), &text, &failure));
  EXPECT_EQ(failure.message,
            (dir / "gone.c").string() + ": No such file or directory");
  EXPECT_EQ(failure.kind, FailureKind::kInput);
}

// Every output is a file of its own: not an input by any name, not another
// output; empty paths are not files to compare.
TEST(Report, OutputsApartFromTheInputsAndEachOther) {
  const std::filesystem::path dir = FreshFolder("apart");
  const std::string in = (dir / "in.c").string();
  const std::string out = (dir / "out.c").string();
  WriteText(in, "in");
  // The link's target is relative to the link's folder, so it reaches in.c wherever the tests run.
  std::filesystem::create_symlink("in.c", dir / "link.c");
  std::filesystem::create_hard_link(in, dir / "hard.c");
  const std::string link = (dir / "link.c").string();
  const std::string hard = (dir / "hard.c").string();
  // Since out.c is never created, the case that spells it with an extra "." needs two paths with
  // nothing there yet to be recognised as one file.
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
    Failure failure;
    const bool apart = OutputsApart(c.outputs, c.inputs, &failure);
    EXPECT_EQ(apart, c.said.empty());
    if (c.said.empty()) {
      EXPECT_EQ(failure.message, "");
    } else {
      // Searched for as a part, since the link cases give only the start of the message.
      EXPECT_NE(failure.message.find(c.said), std::string::npos)
          << failure.message;
      EXPECT_EQ(failure.kind, FailureKind::kInput);
    }
  }
}

}  // namespace
}  // namespace portrait
