// The three programs under AddressSanitizer and UndefinedBehaviorSanitizer
// (gcc and clang), and under valgrind's memcheck: the same text, no report.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/difference.h"
#include "model/model.h"
#include "run.h"

namespace {

using namespace portrait;
using namespace portrait_tests;
namespace fs = std::filesystem;

// Builds one source with each compiler and dialect under the sanitizers and runs the result, then
// runs three prebuilt programs under memcheck, comparing what each prints with the model's
// prediction. Picture supplies that prediction: it loads the source, lays out the dialect's
// picture and adds the final newline. Its checks do not stop the test, so after a failed load the
// comparison still runs.
std::string Picture(Dialect d) {
  Program program;
  Layout layout;
  std::string err;
  Failure why;
  EXPECT_TRUE(LoadProgram(Slurp(PORTRAIT_SOURCE_FILE), &program, &why))
      << why.message;
  EXPECT_TRUE(Predict(program, d, &layout, &why)) << why.message;
  return layout.text + "\n";
}

// The flags and the dialect must agree, since the flags decide what is built and the dialect which
// picture is expected. The name is both the test's suffix and the executable's file name, so it
// must be unique and hold only letters, digits and underscores.
struct Sanitized {
  const char* name;
  const char* compiler;
  std::vector<std::string> flags;
  Dialect dialect;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Sanitized.
void PrintTo(const Sanitized& s, std::ostream* os) { *os << s.name; }

class Sanitizers : public ::testing::TestWithParam<Sanitized> {};

TEST_P(Sanitizers, PrintTheSameTextWithNoReport) {
  const Sanitized& s = GetParam();
  if (!*s.compiler || !fs::exists(s.compiler))
    GTEST_SKIP() << s.compiler << " is not installed";
  const fs::path dir = fs::path(PORTRAIT_WORK_DIR) / "sanitized";
  fs::create_directories(dir);
  const std::string exe = (dir / s.name).string();
  std::vector<std::string> argv = {s.compiler};
  // These go before the source file because -x affects only the inputs that follow it.
  argv.insert(argv.end(), s.flags.begin(), s.flags.end());
  // Without -fno-sanitize-recover=all, UndefinedBehaviorSanitizer would report most errors and
  // carry on, and the exit status could still be 0.
  argv.insert(
      argv.end(),
      {"-g", "-fsanitize=address,undefined", "-fno-sanitize-recover=all",
       "-fno-omit-frame-pointer", PORTRAIT_SOURCE_FILE, "-o", exe});
  const Ran built = RunProgram(argv);
  ASSERT_EQ(built.status, 0) << built.err;
  const Ran ran = RunProgram({exe});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "");
  const std::string want = Picture(s.dialect);
  // Compared inside EXPECT_TRUE so that a failure shows the first difference, not both whole
  // texts.
  EXPECT_TRUE(ran.out == want)
      << FirstDifference(want, ran.out, "expected", "printed");
}

INSTANTIATE_TEST_SUITE_P(
    Builds, Sanitizers,
    ::testing::Values(Sanitized{"gcc_c", GCC_PATH, {"-std=c11"}, Dialect::kC},
                      Sanitized{"gcc_cxx98",
                                GXX_PATH,
                                {"-x", "c++", "-std=c++98"},
                                Dialect::kCxx98},
                      Sanitized{"gcc_cxx11",
                                GXX_PATH,
                                {"-x", "c++", "-std=c++11"},
                                Dialect::kCxx11},
                      Sanitized{
                          "clang_c", CLANG_PATH, {"-std=c11"}, Dialect::kC},
                      Sanitized{"clang_cxx98",
                                CLANGXX_PATH,
                                {"-x", "c++", "-std=c++98"},
                                Dialect::kCxx98},
                      Sanitized{"clang_cxx11",
                                CLANGXX_PATH,
                                {"-x", "c++", "-std=c++11"},
                                Dialect::kCxx11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Valgrind, MemcheckFindsNoErrorInAnyProgram) {
  if (!*VALGRIND_PATH || !fs::exists(VALGRIND_PATH))
    GTEST_SKIP() << "valgrind is not installed";
  const std::pair<const char*, Dialect> programs[] = {
      {PORTRAIT_C, Dialect::kC},
      {PORTRAIT_CXX98, Dialect::kCxx98},
      {PORTRAIT_CXX11, Dialect::kCxx11}};
  for (const auto& [path, dialect] : programs) {
    // Valgrind otherwise passes on the program's own status; here errors, including definite leaks
    // under the full leak check, turn it into 99.
    const Ran ran =
        RunProgram({VALGRIND_PATH, "--tool=memcheck", "-q",
                    "--error-exitcode=99", "--leak-check=full", path});
    EXPECT_EQ(ran.status, 0) << path << "\n" << ran.err;
    // With -q memcheck writes nothing but its reports, each line marked
    // ==PID==. Other lines are valgrind's own notes, such as that it
    // cannot read clang 14's DWARF 5 debug information.
    EXPECT_EQ(ran.err.find("=="), std::string::npos) << path << "\n" << ran.err;
    EXPECT_TRUE(ran.out == Picture(dialect)) << path;
  }
}

}  // namespace
