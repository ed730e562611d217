// The Windows console programs under wine: their standard output is in text
// mode, so each newline leaves as CR LF. The CR LF text is a source again:
// built by mingw-w64 it prints the same bytes under wine, and built natively
// it prints the LF picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "check/checker.h"
#include "model/difference.h"
#include "model/model.h"
#include "run.h"

namespace {

using namespace portrait;
using namespace portrait_tests;
namespace fs = std::filesystem;

const char* const kPrograms[3] = {WINDOWS_C, WINDOWS_CXX98, WINDOWS_CXX11};

std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text)
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The LF pictures of the three dialects, from the model.
const std::array<std::string, 3>& Pictures() {
  static std::array<std::string, 3> pictures;
  if (pictures[0].empty()) {
    Program program;
    std::string err;
    Failure why;
    EXPECT_TRUE(LoadProgram(Slurp(PORTRAIT_SOURCE_FILE), &program, &why));
    for (size_t k = 0; k < 3; ++k) {
      Layout layout;
      EXPECT_TRUE(Predict(program, kDialects[k], &layout, &why)) << why.message;
      pictures[k] = layout.text + "\n";
    }
  }
  return pictures;
}

bool Installed(const char* path) { return *path && fs::exists(path); }

void SkipUnlessInstalled() {
  if (!Installed(WINE_PATH) || !Installed(MINGW_CC_PATH) ||
      !Installed(MINGW_CXX_PATH))
    GTEST_SKIP() << "needs wine and mingw-w64 (x86_64-w64-mingw32-gcc, -g++)";
}

// Runs a Windows program under wine; its standard output as written. Wine
// works in the tests' own prefix, and keeps its files in the build tree.
Ran Wine(const std::string& exe) {
  const std::string dir = PORTRAIT_WINDOWS_DIR;
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEPREFIX", (dir + "/prefix").c_str(), 1);
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  setenv("HOME", (dir + "/home").c_str(), 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=d", 1);
  return RunProgram({WINE_PATH, exe});
}

// The compiler and flags of a dialect for mingw-w64, gcc or clang.
std::vector<std::string> CompileArgs(const std::string& cc,
                                     const std::string& cxx, Dialect d) {
  switch (d) {
    case Dialect::kC:
      return {cc, "-std=c11"};
    case Dialect::kCxx98:
      return {cxx, "-x", "c++", "-std=c++98"};
    case Dialect::kCxx11:
      break;
  }
  return {cxx, "-x", "c++", "-std=c++11"};
}

// Builds `file` with `args` into `exe`.
void Build(std::vector<std::string> args, const std::string& file,
           const std::string& exe) {
  args.insert(args.end(), {file, "-o", exe});
  const Ran built = RunProgram(args);
  ASSERT_EQ(built.status, 0) << args[0] << " " << file << "\n" << built.err;
}

// What Windows program `k` prints under wine, run once per test process.
const std::string& WindowsOutput(size_t k) {
  static std::array<std::string, 3> outputs;
  static std::array<bool, 3> ran = {};
  if (!ran[k]) {
    const Ran r = Wine(kPrograms[k]);
    EXPECT_EQ(r.status, 0) << kPrograms[k] << "\n" << r.err;
    outputs[k] = r.out;
    ran[k] = true;
  }
  return outputs[k];
}

TEST(Windows, EachProgramPrintsItsPictureWithCrLf) {
  SkipUnlessInstalled();
  for (size_t k = 0; k < 3; ++k) {
    const std::string want = CrLf(Pictures()[k]);
    EXPECT_TRUE(WindowsOutput(k) == want)
        << kPrograms[k] << ": "
        << FirstDifference(want, WindowsOutput(k), "expected", "printed");
    // The CR LF text is a source of this kind like any other.
    Checked checked;
    std::string err;
    Failure why;
    ASSERT_TRUE(CheckSource(WindowsOutput(k), &checked, &why)) << why.message;
    EXPECT_TRUE(checked.faults.empty())
        << FormatFaults(kPrograms[k], WindowsOutput(k), checked.faults);
  }
}

// Writes what Windows program `k` printed to a source file in `dir`.
std::string SaveOutput(const fs::path& dir, size_t k) {
  const std::string file =
      (dir / ("printed" + std::to_string(k + 1) + ".c")).string();
  Spit(file, WindowsOutput(k));
  return file;
}

TEST(Windows, CrLfTextsBuiltByMingwPrintTheSameBytes) {
  SkipUnlessInstalled();
  const fs::path dir = fs::path(PORTRAIT_WINDOWS_DIR) / "again";
  fs::create_directories(dir);
  for (size_t from = 0; from < 3; ++from) {
    const std::string file = SaveOutput(dir, from);
    for (size_t to = 0; to < 3; ++to) {
      const std::string exe = (dir / ("p" + std::to_string(from + 1) + "_as_" +
                                      std::to_string(to + 1) + ".exe"))
                                  .string();
      std::vector<std::string> args =
          CompileArgs(MINGW_CC_PATH, MINGW_CXX_PATH, kDialects[to]);
      args.push_back("-static");
      Build(args, file, exe);
      const Ran ran = Wine(exe);
      EXPECT_TRUE(ran.out == WindowsOutput(to))
          << "picture " << from + 1 << " built as "
          << DialectName(kDialects[to]) << ": "
          << FirstDifference(WindowsOutput(to), ran.out, "expected", "printed");
    }
  }
}

TEST(Windows, CrLfTextsBuiltNativelyPrintTheLfPicture) {
  SkipUnlessInstalled();
  const fs::path dir = fs::path(PORTRAIT_WINDOWS_DIR) / "native";
  fs::create_directories(dir);
  const std::pair<const char*, const char*> compilers[] = {
      {GCC_PATH, GXX_PATH}, {CLANG_PATH, CLANGXX_PATH}};
  for (const auto& [cc, cxx] : compilers) {
    if (!Installed(cc) || !Installed(cxx)) {
      ADD_FAILURE() << cc << " or " << cxx << " is not installed";
      continue;
    }
    for (size_t from = 0; from < 3; ++from) {
      const std::string file = SaveOutput(dir, from);
      for (size_t to = 0; to < 3; ++to) {
        const std::string exe = (dir / "a.out").string();
        Build(CompileArgs(cc, cxx, kDialects[to]), file, exe);
        const Ran ran = RunProgram({exe});
        EXPECT_TRUE(ran.out == Pictures()[to])
            << cc << ": picture " << from + 1 << " built as "
            << DialectName(kDialects[to]) << ": "
            << FirstDifference(Pictures()[to], ran.out, "expected", "printed");
      }
    }
  }
}

}  // namespace
