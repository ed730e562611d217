/*
 * Exercises the file helpers on a real directory, checking contents, mode and leftovers after
 * success and after failure.
 */
#include "file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace portrait {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() /
           ("portrait_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileTest, WritesReplacesAndKeepsTheMode) {
  const std::string path = (dir_ / "a.c").string();
  std::string err, back;
  ASSERT_TRUE(WriteFileAtomically(path, "one", &err)) << err;
  ASSERT_TRUE(ReadFile(path, &back, &err));
  EXPECT_EQ(back, "one");
  // mkstemp creates files as 0600, so finding 0640 after the second write shows the mode was
  // carried over from the replaced file.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "two", &err)) << err;
  ASSERT_TRUE(ReadFile(path, &back, &err));
  EXPECT_EQ(back, "two");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only the file itself is left: no temporary beside it.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileTest, FailureLeavesNothing) {
  std::string err;
  // The parent directory "no" does not exist, so creating the temporary file already fails.
  EXPECT_FALSE(WriteFileAtomically((dir_ / "no" / "a.c").string(), "x", &err));
  // The message names the temporary file, whose name begins with the requested path.
  EXPECT_NE(err.find("no/a.c"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(dir_));
  std::string back;
  EXPECT_FALSE(ReadFile((dir_ / "missing").string(), &back, &err));
}

}  // namespace
}  // namespace portrait
