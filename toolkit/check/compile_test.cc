#include "check/compile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "model/file.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

namespace fs = std::filesystem;

// True when `name` is an executable in a directory of $PATH.
bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
      return true;
  return false;
}

// A C compiler that builds the source with gcc, and for a printed text (one
// without the line `int main() {`) makes a program that prints "x".
const char kPrintedTextsDiffer[] =
    "#!/bin/sh\n"
    "for arg; do case $arg in *.c) file=$arg;; esac; out=$arg; done\n"
    "grep -qx 'int main() {' \"$file\" && exec gcc \"$@\"\n"
    "printf '#!/bin/sh\\necho x\\n' >\"$out\" && chmod +x \"$out\"\n";

class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("gcc") || !OnPath("g++"))
      GTEST_SKIP() << "gcc or g++ is not on PATH";
    dir_ = fs::temp_directory_path() /
           ("portrait_compile_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "tmp");
    // The builds go under the test's own directory, to be seen removed.
    const char* tmpdir = std::getenv("TMPDIR");
    saved_tmpdir_ = tmpdir ? tmpdir : "";
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    source_ = CheckedInSource();
  }
  void TearDown() override {
    if (saved_tmpdir_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    if (!dir_.empty())
      fs::remove_all(dir_);
  }

  // Writes an executable script to the test's directory; returns its path.
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::string err;
    EXPECT_TRUE(WriteFileAtomically(path, text, &err)) << err;
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
  }

  // The checked-in source with the one `from` replaced by `to`.
  std::string Edited(const std::string& from, const std::string& to) {
    const size_t at = source_.find(from);
    EXPECT_TRUE(at == std::string::npos ||
                source_.find(from, at + 1) == std::string::npos)
        << from << " is in the source twice";
    return portrait::Edited(source_, from, to);
  }

  fs::path dir_;
  std::string saved_tmpdir_;
  std::string source_;
};

TEST_F(CompileTest, ProvesTheClosureOrNamesTheFirstBuildAtFault) {
  const Compilers gcc;
  const Compilers wrapped = {Script("cc", kPrintedTextsDiffer), "g++"};
  struct Case {
    const char* what;
    const char* from;  // the edit to the checked-in source, if any
    const char* to;
    Compilers compilers;
    bool holds;
    bool cannot_build;
    std::vector<std::string> said;  // parts of the message, in order
  };
  const std::string diff =
      " prints another text than the model; first difference at row ";
  const Case cases[] = {
      {"the checked-in source", "", "", gcc, true, false, {}},
      {"main copies fewer characters per text code",
       "n > 92",
       "n > 96",
       gcc,
       false,
       false,
       {"the c build of the source" + diff}},
      {"main continues no rows in the first quote",
       "i > 2 && i < 8",
       "i > 3 && i < 8",
       gcc,
       false,
       false,
       {"the c build of the source" + diff}},
      {"main does not compile",
       "return",
       "retu2n",
       gcc,
       false,
       false,
       {"the c build of the source does not compile: gcc -std=c11 -x c "
        "exits with status 1:\n  source.c:",
        "retu2n"}},
      {"the C++ compiler fails",
       "",
       "",
       {"gcc", "false"},
       false,
       false,
       {"the c++98 build of the source does not compile: false -std=c++98 "
        "-x c++ exits with status 1"}},
      {"main exits with status 1",
       "return 0 >",
       "return 3 +",
       gcc,
       false,
       false,
       {"the c build of the source exits with status 1"}},
      {"main is killed",
       "puts (o_)",
       "puts ( 0)",
       gcc,
       false,
       false,
       {"the c build of the source is killed by signal 11"}},
      {"a printed text's build differs",
       "",
       "",
       wrapped,
       false,
       false,
       {"the c build of the text picture 1 (c)" + diff + "1, column 1:",
        "printed: \"x\\n\""}},
      {"no such compiler",
       "",
       "",
       {"/nonexistent/cc", "g++"},
       false,
       true,
       {"cannot run the compiler /nonexistent/cc for the c build of the "
        "source: No such file or directory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = *c.from ? Edited(c.from, c.to) : source_;
    CompileFailure failure;
    EXPECT_EQ(CompileClosure(text, c.compilers, &failure), c.holds)
        << failure.message;
    EXPECT_EQ(failure.cannot_build, c.cannot_build) << failure.message;
    size_t from = 0;
    for (const std::string& part : c.said) {
      const size_t at = failure.message.find(part, from);
      EXPECT_NE(at, std::string::npos) << part << "\nin\n" << failure.message;
      from = at == std::string::npos ? from : at + part.size();
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "a build directory is left";
  }
}

}  // namespace
}  // namespace portrait
