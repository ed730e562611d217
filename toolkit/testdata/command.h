// The command run in the test's own process, as portrait_forge runs it:
// its exit status and what it said on standard output and standard error.
#ifndef PORTRAIT_FORGE_TESTDATA_COMMAND_H_
#define PORTRAIT_FORGE_TESTDATA_COMMAND_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/checker.h"
#include "command/verbs.h"
#include "model/codes.h"
#include "model/file.h"
#include "testdata/fixture.h"

namespace portrait {

/// What one run of the command did.
struct Said {
  int status = -1;
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs `portrait_forge ARGS...` through RunCommand.
inline Said RunVerbs(std::vector<std::string> args) {
  args.insert(args.begin(), "portrait_forge");
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  Said said;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  said.status = RunCommand(static_cast<int>(args.size()), argv.data());
  said.out = testing::internal::GetCapturedStdout();
  said.err = testing::internal::GetCapturedStderr();
  return said;
}

/// A fresh, empty folder for one test's files, under the system's
/// temporary folder.
inline std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("portrait_command_tests_" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// Writes `text` to `path`, failing the test when it cannot.
inline void WriteText(const std::filesystem::path& path,
                      const std::string& text) {
  std::string err;
  EXPECT_TRUE(WriteFileAtomically(path.string(), text, &err)) << err;
}

/// The checked-in source with every space code of picture 2 at its widest:
/// a picture past the program's buffer, which no build can lay out, while
/// the file reads as a source of this kind.
inline std::string PastTheBuffer() {
  std::string text = CheckedInSource();
  Checked checked;
  Failure why;
  EXPECT_TRUE(CheckSource(text, &checked, &why)) << why.message;
  for (const Step& step : checked.layouts[1].steps)
    if (IsSpaceCode(checked.program.compacted[step.code]))
      text[checked.program.compacted_at[step.code]] = '[';
  return text;
}

}  // namespace portrait

#endif  // PORTRAIT_FORGE_TESTDATA_COMMAND_H_
