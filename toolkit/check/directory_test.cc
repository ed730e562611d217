#include "check/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace portrait {
namespace {

namespace fs = std::filesystem;

// A directory of the test's own, with a file outside the one removed.
class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name =
        (fs::temp_directory_path() / "portrait_directory_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr) << std::strerror(errno);
    base_ = name;
    fs::create_directory(base_ / "outside");
    std::ofstream(base_ / "outside" / "kept") << "kept";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(base_, fs::perms::owner_all, ec);
    fs::remove_all(base_, ec);
  }

  // A directory at `path` holding files, a folder closed to its maker with
  // a file in it, and links to what lies outside; open as the result.
  int MakeTree(const fs::path& path) {
    fs::create_directories(path / "sub" / "deeper");
    std::ofstream(path / "a") << "12345";
    std::ofstream(path / "sub" / "deeper" / "b") << "123";
    fs::create_symlink(base_ / "outside", path / "to_outside");
    fs::create_symlink(base_ / "outside" / "kept", path / "sub" / "to_kept");
    fs::permissions(path / "sub" / "deeper", fs::perms::none);
    fs::permissions(path / "sub", fs::perms::none);
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }

  fs::path base_;
};

TEST_F(DirectoryTest, MeasuresWhatItHoldsUntilPastItsBounds) {
  const int fd = MakeTree(base_ / "d");
  ASSERT_GE(fd, 0);
  Held all;
  Measure(fd, {1000, 1000}, &all);
  // a, sub, deeper, b, to_outside, to_kept; the links count no bytes.
  EXPECT_EQ(all.bytes, 8u);
  EXPECT_EQ(all.entries, 6u);
  // In whatever order the entries come, the count stops just past a bound.
  Held few;
  Measure(fd, {1000, 1}, &few);
  EXPECT_EQ(few.entries, 2u);
  Held small;
  Measure(fd, {4, 1000}, &small);
  EXPECT_GT(small.bytes, 4u);
  close(fd);
}

TEST_F(DirectoryTest, RemovesItWhereverItWasMovedAndWhatStandsInItsPlace) {
  const fs::path made = base_ / "made";
  const fs::path moved = base_ / "moved";
  const struct Case {
    const char* what;
    std::function<void()> move;
  } cases[] = {
      {"left where it was made", [] {}},
      {"moved away", [&] { fs::rename(made, moved); }},
      {"moved away, a link left in its place",
       [&] {
         fs::rename(made, moved);
         fs::create_symlink(moved, made);
       }},
      {"moved away, a link to outside left in its place",
       [&] {
         fs::rename(made, moved);
         fs::create_directory_symlink(base_ / "outside", made);
       }},
      {"moved away, a directory left in its place",
       [&] {
         fs::rename(made, moved);
         fs::create_directories(made / "x");
         std::ofstream(made / "x" / "y") << "y";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = MakeTree(made);
    ASSERT_GE(fd, 0);
    c.move();
    RemoveDirectory(fd, made.string());
    close(fd);
    EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(moved)));
    std::ifstream kept(base_ / "outside" / "kept");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
  }
}

}  // namespace
}  // namespace portrait
