// The formats read besides PNG and JPEG: each read as its library decodes
// it, and each refused whole when cut short, garbled or too large.
#include "testdata/formats.h"

#include <gtest/gtest.h>

#include <string>

#include "images/image_file.h"

namespace portrait {
namespace {

using namespace testdata;
const std::string kName = "pictures/me";

// Each format reads the picture as it is (GIF in its grey levels), in the
// channels it gives, and says which it is.
TEST(ImageFormats, EachReadsThePicture) {
  const Image picture = Picture();
  const struct {
    const char* format;
    std::string bytes;
    size_t channels;
    int tolerance;  // a grey level off, for the GIF's sixteen
  } kCases[] = {
      {"WebP", WebpOf(picture), 4, 0}, {"GIF", GifOf(picture), 4, 17},
      {"TIFF", TiffOf(picture), 4, 0}, {"BMP", BmpOf(picture), 3, 0},
      {"PNM", PpmOf(picture), 3, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_STREQ(FormatName(SniffImage(c.bytes)), c.format);
    Image image;
    std::string err;
    ASSERT_TRUE(DecodeImage(c.bytes, kName, &image, &err)) << err;
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 12u);
    EXPECT_EQ(image.channels, c.channels);
    for (size_t y = 0; y < 12; y += 5)
      for (size_t x = 0; x < 16; x += 3) {
        const uint8_t* want = picture.At(x, y);
        const uint8_t* got = image.At(x, y);
        const int red =
            std::string(c.format) == "GIF" ? want[0] / 17 * 17 : want[0];
        EXPECT_NEAR(got[0], red, c.tolerance) << x << "," << y;
        if (c.channels == 4) {
          EXPECT_EQ(got[3], 255);
        }
      }
  }
}

// Cut short, garbled in its header or claiming more pixels than are read,
// each is refused whole, in words that name the file and its format.
TEST(ImageFormats, EachRefusesWhatIsNoWholeImage) {
  const Image picture = Picture();
  const std::string gif = GifOf(picture), webp = WebpOf(picture),
                    tiff = TiffOf(picture), bmp = BmpOf(picture),
                    ppm = PpmOf(picture);
  std::string huge_gif = gif;  // its logical screen 20000 x 20000
  huge_gif[6] = huge_gif[8] = '\x20';
  huge_gif[7] = huge_gif[9] = '\x4e';
  const std::string huge_ppm = "P6\n20000 20000\n255\n" + std::string(100, 'x');
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } kCases[] = {
      {"GIF cut in its frame", gif.substr(0, gif.size() / 3),
       "not a whole GIF image"},
      {"GIF of 20000 x 20000", huge_gif,
       "20000 x 20000 pixels; the most read is"},
      {"WebP cut", webp.substr(0, webp.size() / 2), "not a whole WebP image"},
      {"TIFF cut", tiff.substr(0, 40), "not a whole TIFF image"},
      {"BMP cut", bmp.substr(0, 60), "not a whole BMP image"},
      {"PNM cut", ppm.substr(0, ppm.size() / 2), "not a whole PNM image"},
      {"PNM of 20000 x 20000", huge_ppm,
       "20000 x 20000 pixels; the most read is"},
      {"PBM", "P1\n2 2\n0 1\n1 0\n",
       "a PNM image of bits or of text (P1 to P4); only greymaps and pixmaps "
       "of bytes (P5, P6) are read"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Image image;
    std::string err;
    EXPECT_FALSE(DecodeImage(c.bytes, kName, &image, &err));
    EXPECT_EQ(err.rfind(kName + ": " + c.message, 0), 0u) << err;
    EXPECT_EQ(image.width, 0u);
  }
}

}  // namespace
}  // namespace portrait
