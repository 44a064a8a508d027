/*
 * Checks how LoadWatermarkPicture turns a picture file into a stamp. Each test writes a picture,
 * with FreeImage or as raw bitmap bytes, points settings.image at it and loads it. Copy then takes
 * a part no larger than the given width and height as a 32-bit image, whose pixels are compared.
 * Opacity and greyscale come from the settings. Files that cannot be read, that claim too many
 * pixels or that are GIFs are refused.
 */
#include "engine/steps/watermark/watermark_picture.h"

#include <gtest/gtest.h>

#include "engine/steps/watermark/apply_watermark.h"

#include <cstring>
#include <string>

#include "support/icon_writer.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::MakeImage;
using testing::Rgba;

class WatermarkPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings(settings, true);
    // Full opacity, so a stamp's alpha is the picture's own unless a test lowers it.
    settings.imageOpacity = 255;
  }

  // Saves a one-pixel picture and returns the stamp made from it.
  Rgba StampPixel(FREE_IMAGE_FORMAT format, unsigned bpp, Rgba color, const char* name) {
    ImageHandle picture = MakeImage(1, 1, bpp, color);
    settings.image = temp / name;
    EXPECT_TRUE(FreeImage_Save(format, picture.get(), settings.image.c_str(), 0));
    auto loaded = LoadWatermarkPicture(PictureOptionsFrom(settings));
    if (!loaded) {
      ADD_FAILURE() << name << " did not load";
      return {};
    }
    ImageHandle stamp = loaded->Copy(1, 1);
    // The stamp is 32 bits whatever depth was saved.
    EXPECT_EQ(stamp.bpp(), 32u);
    return GetPixel(stamp.get(), 0, 0);
  }

  testing::TempDir temp;
  Settings settings;
};

TEST_F(WatermarkPictureTest, DecodesPngBmpAndJpeg) {
  EXPECT_EQ(StampPixel(FIF_PNG, 32, {10, 20, 30, 40}, "a.png"), (Rgba{10, 20, 30, 40}));
  EXPECT_EQ(StampPixel(FIF_BMP, 24, {10, 20, 30, 255}, "a.bmp"), (Rgba{10, 20, 30, 255}));
  const Rgba jpeg = StampPixel(FIF_JPEG, 24, {128, 128, 128, 255}, "a.jpg");
  // JPEG is lossy, so the grey may shift by a few levels.
  EXPECT_NEAR(jpeg.red, 128, 4);
  EXPECT_EQ(jpeg.alpha, 255);
}

// Bitmaps as programs write them today: the v4 and v5 headers, and 32-bit pixels whose
// fourth byte is padding (0 throughout) rather than alpha.
TEST_F(WatermarkPictureTest, DecodesBitmapsWithEveryWindowsHeader) {
  struct Case {
    int headerBytes;
    int bpp;
    uint8_t alpha;       // of every pixel as written
    uint32_t alphaMask;  // declared in v4 and v5 headers
    Rgba expected;
  };
  // A 40-byte header with 32 bits keeps an alpha of 100. An alpha of 0 throughout is read as
  // padding, so those pixels come out opaque, and the same holds for a 124-byte header with no
  // alpha mask.
  const Case cases[] = {
      {40, 24, 255, 0, {10, 20, 30, 255}},           {40, 32, 100, 0, {10, 20, 30, 100}},
      {40, 32, 0, 0, {10, 20, 30, 255}},             {108, 24, 255, 0, {10, 20, 30, 255}},
      {108, 32, 100, 0xFF000000, {10, 20, 30, 100}}, {124, 24, 255, 0, {10, 20, 30, 255}},
      {124, 32, 100, 0xFF000000, {10, 20, 30, 100}}, {124, 32, 0, 0, {10, 20, 30, 255}},
  };
  for (const Case& c : cases) {
    const std::string name = "v" + std::to_string(c.headerBytes) + "_" + std::to_string(c.bpp) +
                             "_" + std::to_string(c.alpha) + ".bmp";
    testing::BitmapEntrySpec entry{.width = 3, .height = 2, .bpp = c.bpp};
    entry.pixel = [&](int, int) { return Rgba{10, 20, 30, c.alpha}; };
    settings.image = temp / name;
    testing::WriteFile(settings.image, testing::BmpFileBytes(entry, c.headerBytes, c.alphaMask));
    const auto loaded = LoadWatermarkPicture(PictureOptionsFrom(settings));
    ASSERT_TRUE(loaded) << name;
    // Copies at the picture's full size, 3 × 2.
    const ImageHandle stamp = loaded->Copy(3, 2);
    EXPECT_EQ(stamp.width(), 3u) << name;
    EXPECT_EQ(GetPixel(stamp.get(), 2, 1), c.expected) << name;
  }
}

TEST_F(WatermarkPictureTest, AppliesGreyscaleAndOpacity) {
  settings.imageGreyscale = 1;
  // At half opacity an alpha of 255 becomes 128, and a picture's own alpha of 100 becomes 50.
  settings.imageOpacity = 128;
  // (77 × 200 + 150 × 100 + 29 × 50) / 256 = 124
  EXPECT_EQ(StampPixel(FIF_PNG, 24, {200, 100, 50, 255}, "grey.png"), (Rgba{124, 124, 124, 128}));
  // The picture's own alpha is scaled, not replaced.
  EXPECT_EQ(StampPixel(FIF_PNG, 32, {200, 100, 50, 100}, "alpha.png").alpha, 50);
}

TEST_F(WatermarkPictureTest, CopiesTheTopLeftPartWithinTheLimits) {
  ImageHandle picture = MakeImage(4, 2, 24, {9, 9, 9, 255});
  testing::SetPixel(picture.get(), 0, 0, {1, 2, 3, 255});
  settings.image = temp / "part.png";
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture.get(), settings.image.c_str(), 0));
  auto loaded = LoadWatermarkPicture(PictureOptionsFrom(settings));
  ASSERT_TRUE(loaded);
  // With limits of 3 × 5 on a 4 × 2 picture, the width is cut to 3 and the height stays at the
  // picture's own 2.
  const ImageHandle part = loaded->Copy(3, 5);
  EXPECT_EQ(part.width(), 3u);
  EXPECT_EQ(part.height(), 2u);
  EXPECT_EQ(GetPixel(part.get(), 0, 0), (Rgba{1, 2, 3, 255}));
  // A zero width gives no image.
  EXPECT_FALSE(loaded->Copy(0, 5));
}

TEST_F(WatermarkPictureTest, RefusesFilesItCannotOrShouldNotDecode) {
  settings.image = "";
  EXPECT_FALSE(LoadWatermarkPicture(PictureOptionsFrom(settings)));
  settings.image = temp / "missing.png";
  EXPECT_FALSE(LoadWatermarkPicture(PictureOptionsFrom(settings)));

  const auto refuses = [&](const std::string& name, const std::string& bytes) {
    settings.image = temp / name;
    testing::WriteFile(settings.image, bytes);
    EXPECT_FALSE(LoadWatermarkPicture(PictureOptionsFrom(settings))) << name;
  };
  refuses("empty.png", "");
  // A valid PNG signature followed by bytes that are not chunks.
  refuses("corrupt.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x'));
  refuses("text.png", "not a picture at all");

  // A BMP header claiming 20000 × 20000 pixels behind a tiny file.
  std::string bmp(54, '\0');
  const auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&bmp[at], &value, 4); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // The standard BMP layout: file size and pixel offset 54, a 40-byte info header, width and
  // height 20000, and one plane of 24 bits. The header therefore asks for 1.2 billion bytes of
  // pixels that the file does not have.
  put32(2, 54);
  put32(10, 54);
  put32(14, 40);
  put32(18, 20000);
  put32(22, 20000);
  bmp[26] = 1;
  bmp[28] = 24;
  refuses("huge.bmp", bmp);

  ImageHandle gif = MakeImage(4, 4, 8);
  settings.image = temp / "a.gif";
  ASSERT_TRUE(FreeImage_Save(FIF_GIF, gif.get(), settings.image.c_str(), 0));
  // A GIF that FreeImage wrote is still refused as a watermark picture.
  EXPECT_FALSE(LoadWatermarkPicture(PictureOptionsFrom(settings)));
}

}  // namespace
}  // namespace tolvane
