/*
 * Calls PreviewPictures on three short texts, with drawings read from the test's temporary
 * directory, and checks what it appends. One test makes the same call without drawings and with
 * them: titles and texts are checked on the first result, scaled drawings on the second. The other
 * makes loading fail and looks at what is left in the caller's vector.
 */
#include "images/preview_pictures.h"

#include <gtest/gtest.h>

#include "model/file.h"

namespace portrait {
namespace {

TEST(PreviewPictures, TitlesEachByItsDialectAndScalesItsDrawing) {
  const std::array<std::string, kPictures> printed = {"ab\ncdef\n", "x\n",
                                                      "  y\nz\n"};
  const std::string mask = testing::TempDir() + "preview_pictures.txt";
  std::string err;
  // A block two cells square, with a blank row above and two blank columns to its left. Were those
  // margins kept, some scaled cells would come out empty and the Filled checks below would fail.
  ASSERT_TRUE(WriteFileAtomically(mask, "\n  ##\n  ##\n", &err)) << err;
  Failure failure;
  std::vector<PreviewPicture> plain, drawn;
  ASSERT_TRUE(PreviewPictures(printed, {}, {}, &plain, &failure))
      << failure.message;
  ASSERT_TRUE(PreviewPictures(printed, {mask, mask, mask},
                              std::vector<ShapeOptions>(3), &drawn, &failure))
      << failure.message;
  const char* titles[] = {"C", "C++98", "C++11"};
  // Rows and widest row of each printed text, without its last newline.
  const size_t rows[] = {2, 1, 2}, columns[] = {4, 1, 3};
  ASSERT_EQ(plain.size(), kPictures);
  ASSERT_EQ(drawn.size(), kPictures);
  for (size_t k = 0; k < kPictures; ++k) {
    EXPECT_EQ(plain[k].title, titles[k]);
    EXPECT_EQ(plain[k].text, printed[k]);
    EXPECT_EQ(plain[k].drawing.rows, 0u) << k;
    // The drawing's blank margins trimmed, the rest filled at the
    // picture's size.
    const Drawing& d = drawn[k].drawing;
    // Asserted before the loops: a drawing with no rows would pass them without one cell being
    // checked.
    ASSERT_EQ(d.rows, rows[k]) << k;
    ASSERT_EQ(d.columns, columns[k]) << k;
    for (size_t r = 0; r < d.rows; ++r)
      for (size_t c = 0; c < d.columns; ++c)
        EXPECT_TRUE(d.Filled(r, c)) << k << " " << r << " " << c;
  }
}

TEST(PreviewPictures, NamesADrawingItCannotReadAndGivesNothing) {
  const std::array<std::string, kPictures> printed = {"a\n", "b\n", "c\n"};
  const std::string missing = testing::TempDir() + "no_such_drawing.txt";
  // Starts with one picture, so that a partial append or a clearing would both show in the final
  // size.
  std::vector<PreviewPicture> pictures(1);
  Failure failure;
  EXPECT_FALSE(PreviewPictures(printed, {missing, missing, missing},
                               std::vector<ShapeOptions>(3), &pictures,
                               &failure));
  EXPECT_NE(failure.message.find(missing), std::string::npos)
      << failure.message;
  EXPECT_EQ(pictures.size(), 1u);
}

}  // namespace
}  // namespace portrait
