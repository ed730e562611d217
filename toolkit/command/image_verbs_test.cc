// mask and preview, run as the command runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/verbs.h"
#include "images/png.h"
#include "testdata/command.h"
#include "testdata/images.h"

namespace portrait {
namespace {

// preview: 0 written; 1 a picture that no build can lay out; 2 a file that
// is no source, or an option refused. Its font's sizes reach the project's
// own pictures.
TEST(ImageVerbs, PreviewExitStatuses) {
  const std::filesystem::path dir = FreshFolder("preview");
  const std::string past = (dir / "past.c").string();
  const std::string not_one = (dir / "not.c").string();
  const std::string png = (dir / "p.png").string();
  WriteText(past, PastTheBuffer());
  WriteText(not_one, "int main() {}\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;  // part of standard error
  } cases[] = {
      {{PORTRAIT_SOURCE_FILE, "--font-size", "48"}, 0, "cells of"},
      {{PORTRAIT_SOURCE_FILE, "--font-size", "4"}, 0, "cells of"},
      {{past}, 1, "prints more than 9998 characters"},
      {{not_one}, 2, "the first line is not an #include"},
      {{PORTRAIT_SOURCE_FILE, "--font-size", "49"},
       2,
       "--font-size: takes a whole number from 4 to 48 in decimal, not '49'"},
      {{PORTRAIT_SOURCE_FILE, "--drawings", PORTRAIT_PICTURES "/kestrel.txt",
        PORTRAIT_PICTURES "/heron.txt", PORTRAIT_PICTURES "/glass.txt:bogus"},
       2,
       "'bogus' is not an option of a drawing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::filesystem::remove(png);
    std::vector<std::string> args = {"preview", "-o", png};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Said said = RunVerbs(args);
    EXPECT_EQ(said.status, c.status) << said.err;
    EXPECT_NE(said.err.find(c.said), std::string::npos) << said.err;
    EXPECT_EQ(std::filesystem::exists(png), c.status == 0);
  }
}

// mask: 0 written; 1 a shape that fills no cell or a mask over 2000 cells
// a side; 2 an image it cannot read.
TEST(ImageVerbs, MaskExitStatuses) {
  const std::filesystem::path dir = FreshFolder("mask");
  const std::string blank = (dir / "blank.png").string();
  const std::string shape = (dir / "shape.png").string();
  std::string png, err;
  ASSERT_TRUE(EncodePng(testdata::Blank(8, 8, 4, "blank"), &png, &err)) << err;
  WriteText(blank, png);
  ASSERT_TRUE(EncodePng(testdata::SilhouetteWithAlpha(29, 17), &png, &err))
      << err;
  WriteText(shape, png);
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{shape, "--width", "20"}, 0},
      {{shape, "--rows", "100"}, 0},
      {{shape, "--rows", "2000"}, 1},  // 6800 columns
      {{blank}, 1},
      {{(dir / "gone.png").string()}, 2},
      {{shape, "--width", "2001"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = {"mask", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Said said = RunVerbs(args);
    EXPECT_EQ(said.status, c.status) << said.err;
    EXPECT_EQ(said.out.empty(), c.status != 0);
  }
}

}  // namespace
}  // namespace portrait
