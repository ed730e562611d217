// The programs as `cmake --install` lays them out: each of the three prints
// what its built program prints, and portrait_forge tells its version.
#include <gtest/gtest.h>

#include <string>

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

TEST(Install, ForgeTellsItsVersion) {
  const Ran ran = RunProgram({InstalledPath("portrait_forge"), "--version"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "portrait_forge " PORTRAIT_VERSION "\n");
}

}  // namespace
