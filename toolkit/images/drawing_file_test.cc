#include "images/drawing_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "images/image_file.h"
#include "testdata/images.h"

namespace portrait {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A file is a text mask unless its first bytes hold a control character
// other than tab, LF and CR (DEL among them): those are neither mask nor
// image. A PNG is read as an image, and its note says what was found.
TEST(DrawingFile, TellsAMaskFromAnImageByItsFirstBytes) {
  std::string dir =
      (fs::temp_directory_path() / "portrait_drawing_file.XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr) << std::strerror(errno);
  std::string png, err;
  ASSERT_TRUE(EncodePng(testdata::DarkShapeOnNoisyLight(40, 30), &png, &err))
      << err;
  const std::string neither =
      ": not a PNG, JPEG, GIF, WebP, BMP, TIFF or PNM image, nor a text mask";
  const struct {
    const char* what;
    std::string bytes;
    std::string error;  // after the path; empty when it reads
    size_t cells;       // filled, when it reads
    std::string name = "d";
  } cases[] = {
      {"a mask", "###\n # \n", "", 4},
      {"a mask with CR LF", "##\r\n##\r\n", "", 4},
      {"a NUL byte", "##\n\0#\n"s, neither, 0},
      {"an escape", "##\n\x1b#\n", neither, 0},
      {"a DEL", "##\n\x7f#\n", neither, 0},
      {"a control byte past the first 512", std::string(600, '#') + "\n\x01\n",
       "", 601},
      {"a PNG", png, "", 0},
      {"a PNG under any name", png, "", 0, "d.jpg"},
      {"text named as an image", "<html>404</html>\n",
       ": named as a PNG image, but its first bytes are not one; a text mask "
       "is read under any other name, as NAME.txt",
       0, "d.PNG"},
      {"binary named as an image", "\x01\x02",
       ": named as a JPEG image, but "
       "its first bytes are not one",
       0, "d.jpeg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    Drawing drawing;
    std::string note;
    Failure failure;
    const bool read =
        LoadDrawing(path, ShapeOptions{}, &drawing, &note, &failure);
    EXPECT_EQ(read, c.error.empty()) << failure.message;
    if (!c.error.empty()) {
      EXPECT_EQ(failure.message, path + c.error);
      EXPECT_EQ(failure.kind, FailureKind::kInput);
    } else if (c.cells > 0) {
      EXPECT_EQ(drawing.Cells(), c.cells);
      EXPECT_EQ(note.rfind(path + ": read as a text mask, ", 0), 0u) << note;
    } else {
      EXPECT_GT(drawing.Cells(), 0u);
      EXPECT_EQ(
          note.rfind(path + ": a PNG image, 40 x 30 pixels, a dark shape", 0),
          0u)
          << note;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace portrait
