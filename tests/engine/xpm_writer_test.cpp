#include "engine/writers/xpm_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/image_fixtures.h"

namespace tolvane {
namespace {

// An image of `colours` different colours (as many as its pixels allow), each pixel's
// colour from its place, so that colours first appear in a scattered order.
ImageHandle ImageOfColours(unsigned width, unsigned height, unsigned colours) {
  ImageHandle image = testing::MakeImage(width, height, 24);
  for (unsigned y = 0; y < height; ++y) {
    BYTE* pixel = FreeImage_GetScanLine(image.get(), static_cast<int>(y));
    for (unsigned x = 0; x < width; ++x, pixel += 3) {
      const unsigned colour = (x * 7 + y * 13) % colours;
      pixel[FI_RGBA_RED] = static_cast<BYTE>(colour);
      pixel[FI_RGBA_GREEN] = static_cast<BYTE>(colour >> 8);
      pixel[FI_RGBA_BLUE] = static_cast<BYTE>(255 - colour);
    }
  }
  return image;
}

std::string Text(const EncodedBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(XpmWriterTest, WritesTheBytesOfFreeImagesWriterAtEveryKeyWidth) {
  struct Case {
    unsigned width, height, colours;
  };
  // One colour; the most one character holds; 92, which FreeImage's count gives two
  // characters; two characters; three.
  for (const Case c :
       {Case{5, 3, 1}, Case{13, 7, 91}, Case{23, 4, 92}, Case{37, 19, 500}, Case{128, 80, 9000}}) {
    SCOPED_TRACE(c.colours);
    const ImageHandle image = ImageOfColours(c.width, c.height, c.colours);
    const Checked<EncodedBytes> ours = EncodeXpm(image.get());
    ASSERT_TRUE(ours);
    const std::optional<EncodedBytes> theirs = EncodeWithFreeImage(FIF_XPM, image.get(), 0);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(Text(*ours), Text(*theirs));
  }
}

TEST(XpmWriterTest, OtherDepthsAreWrittenAsTheirTwentyFourBitImage) {
  for (const unsigned bpp : {8u, 32u}) {
    SCOPED_TRACE(bpp);
    const ImageHandle image = testing::MakeImage(9, 5, bpp);
    const ImageHandle wide(FreeImage_ConvertTo24Bits(image.get()));
    const Checked<EncodedBytes> ours = EncodeXpm(image.get());
    ASSERT_TRUE(ours);
    EXPECT_EQ(Text(*ours), Text(*EncodeWithFreeImage(FIF_XPM, wide.get(), 0)));
  }
}

}  // namespace
}  // namespace tolvane
