/*
 * Checks the sniffing, the refusal messages and the reading of file extensions on short strings
 * written in the tests, so no file is opened. The first and last tests walk a table and name the
 * case at hand through SCOPED_TRACE, so a failure shows its row and the other rows still run. The
 * middle test compares whole messages, so a change of a single word fails it.
 */
#include "drawing/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace portrait {
namespace {

using namespace std::string_literals;

// Each format by its signature, at the shortest bytes that still hold it
// and one byte short or wrong; text and binary by their first 512 bytes.
TEST(FileKind, TellsEachFormatTextAndOtherByTheFirstBytes) {
  const struct {
    const char* what;
    // A std::string, since several cases hold NUL bytes: with the s suffix "II*\0" keeps its four
    // bytes, without it the string would end at the asterisk.
    std::string bytes;
    FileKind kind;
    // Checked beside the kind, since "no" goes with text and other bytes alike.
    const char* format;  // FormatName of SniffImage
  } cases[] = {
      {"PNG", "\x89PNG\r\n\x1a\n", FileKind::kImage, "PNG"},
      {"PNG cut short", "\x89PNG\r\n\x1a", FileKind::kOther, "no"},
      {"JPEG", "\xFF\xD8\xFF", FileKind::kImage, "JPEG"},
      {"GIF87a", "GIF87a", FileKind::kImage, "GIF"},
      {"GIF89a", "GIF89a", FileKind::kImage, "GIF"},
      {"GIF of another version", "GIF88a", FileKind::kText, "no"},
      {"WebP", "RIFF\0\0\0\0WEBP"s, FileKind::kImage, "WebP"},
      {"RIFF of no WebP", "RIFF\0\0\0\0WAVE"s, FileKind::kOther, "no"},
      {"BMP", "BM\0\0\0\0\0\0\0\0"s, FileKind::kImage, "BMP"},
      {"BM with a reserved byte set", "BM\0\0\0\0\0\0\1\0"s, FileKind::kOther,
       "no"},
      {"BM text", "BM is a mask\n", FileKind::kText, "no"},
      {"TIFF, little-endian", "II*\0"s, FileKind::kImage, "TIFF"},
      {"TIFF, big-endian", "MM\0*"s, FileKind::kImage, "TIFF"},
      {"PNM of bytes", "P6\n", FileKind::kImage, "PNM"},
      {"PNM of bits", "P1 ", FileKind::kImage, "PNM"},
      {"P7, no PNM read", "P7\n", FileKind::kText, "no"},
      {"P6 with no white space", "P6x", FileKind::kText, "no"},
      {"a mask", "##\r\n #\t\n", FileKind::kText, "no"},
      {"an empty file", "", FileKind::kText, "no"},
      {"a NUL", "#\0#"s, FileKind::kOther, "no"},
      {"an escape", "#\x1b", FileKind::kOther, "no"},
      {"a DEL", "#\x7f", FileKind::kOther, "no"},
      {"a control byte at 511", std::string(511, '#') + "\x01",
       FileKind::kOther, "no"},
      {"a control byte at 512", std::string(512, '#') + "\x01", FileKind::kText,
       "no"},
      {"bytes past ASCII", "\xC3\xA9\xE2\x96\x88", FileKind::kText, "no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SniffFile(c.bytes), c.kind);
    // Compares characters; EXPECT_EQ on two const char* would compare addresses.
    EXPECT_STREQ(FormatName(SniffImage(c.bytes)), c.format);
  }
}

// The words a file is refused in, which the command and the page share.
TEST(FileKind, RefusesInTheSameWordsEverywhere) {
  // Spelled out again because kFormatsRead is local to its source file; a format added there must
  // be added here.
  const std::string formats = "PNG, JPEG, GIF, WebP, BMP, TIFF or PNM";
  EXPECT_EQ(NotAnImage("", "e"), "e: empty file; not a " + formats + " image");
  EXPECT_EQ(NotAnImage("P4 1 1\n", "b.pbm"),
            "b.pbm: a PNM image of bits or of text (P1 to P4); only greymaps "
            "and pixmaps of bytes (P5, P6) are read");
  EXPECT_FALSE(PnmOfBitsOrText("P5 1 1\n"));
  // Two control bytes under no signature make kOther, the kind this message is for.
  EXPECT_EQ(NeitherImageNorMask("\x01\x02", "x.bin"),
            "x.bin: not a " + formats + " image, nor a text mask");
  EXPECT_EQ(NamedAsAnImage("<html>404</html>\n", "d.PNG", "PNG"),
            "d.PNG: named as a PNG image, but its first bytes are not one; a "
            "text mask is read under any other name, as NAME.txt");
  // 0x01 is a control character, so the message ends before the hint about masks.
  EXPECT_EQ(NamedAsAnImage("\x01", "d.jpeg", "JPEG"),
            "d.jpeg: named as a JPEG image, but its first bytes are not one");
}

TEST(FileKind, NamesTheFormatAFileNameSays) {
  const struct {
    const char* path;
    // The null rows have no dot ("png"), an empty extension ("a."), an unknown one last
    // ("a.png.txt") or the dot in a directory ("a.png/b").
    const char* format;  // null: none
  } cases[] = {
      {"a.png", "PNG"},       {"a.JPG", "JPEG"}, {"dir/a.jpeg", "JPEG"},
      {"a.Tiff", "TIFF"},     {"a.pgm", "PNM"},  {"a.webp", "WebP"},
      {"a.txt", nullptr},     {"png", nullptr},  {"a.png/b", nullptr},
      {"a.png.txt", nullptr}, {"a.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const char* named = FormatNamed(c.path);
    if (c.format)
      EXPECT_STREQ(named, c.format);
    else
      EXPECT_EQ(named, nullptr);
  }
}

}  // namespace
}  // namespace portrait
