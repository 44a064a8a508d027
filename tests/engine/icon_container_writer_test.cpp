/*
 * Checks the icon writer in three ways. For the depths that FreeImage can write as icons, the
 * container bytes must equal FreeImage's own. For square sides 1 to 128, and for a set of edge
 * sizes and depths, the written file is read back by FreeImage, DevIL and IconFile and compared
 * pixel by pixel. Images too large for an icon, and failed writes, must give a reason.
 * FreeImageKinds supplies the image makers that the tests share, WrittenIcon runs WriteIcon into
 * memory, and ExpectReadBackEverywhere takes its reference colours from ExpectedColours.
 */
#include "engine/writers/icon_container_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/icon_file.h"
#include "platform/byte_order.h"
#include "support/devil_reader.h"
#include "support/icon_images.h"
#include "support/image_fixtures.h"
#include "support/pattern_images.h"
#include "support/written_bytes.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::MakeImage;
using testing::Patterned;
using testing::PatternWithAlpha;
using testing::Rgba;
using testing::WriteToMemory;

// An 8-bit colour palette whose entry 0 is fully transparent and entry 1 half.
ImageHandle PaletteWithTransparency(unsigned width, unsigned height) {
  ImageHandle image = MakeImage(width, height, 8);
  RGBQUAD* palette = FreeImage_GetPalette(image.get());
  // Fills all 256 palette entries so that any index resolves to a defined colour, although the
  // pixels use only indices 0 to 4.
  for (unsigned i = 0; i < 256; ++i)
    palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), 0};
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // Cycles the indices 0 to 4 along each diagonal, so every image of two or more pixels mixes
      // transparent, half-transparent and opaque pixels.
      BYTE index = static_cast<BYTE>((x + y) % 5);
      FreeImage_SetPixelIndex(image.get(), x, y, &index);
    }
  BYTE table[2] = {0, 128};
  // Only the first two indices get table entries, so indices 2 to 4 stay opaque.
  FreeImage_SetTransparencyTable(image.get(), table, 2);
  return image;
}

// Pairs a label for SCOPED_TRACE with a maker that builds an image of a given width and height.
struct Kind {
  const char* name;
  std::function<ImageHandle(unsigned, unsigned)> make;
};

std::vector<Kind> FreeImageKinds() {
  return {
      {"1-bit", [](unsigned w, unsigned h) { return Patterned(w, h, 1); }},
      {"4-bit", [](unsigned w, unsigned h) { return Patterned(w, h, 4); }},
      {"8-bit", [](unsigned w, unsigned h) { return Patterned(w, h, 8); }},
      {"8-bit with transparent entries", PaletteWithTransparency},
      {"24-bit", [](unsigned w, unsigned h) { return Patterned(w, h, 24); }},
      {"32-bit",
       [](unsigned w, unsigned h) { return Patterned(w, h, 32, testing::PatternWithThreeAlphas); }},
  };
}

// Uses EXPECT rather than ASSERT, so a failed write is reported but the caller still receives
// whatever bytes were captured.
std::vector<uint8_t> WrittenIcon(const ImageHandle& image) {
  const testing::WriteResult result = WriteToMemory(
      [&](std::FILE* out) { return WriteIcon(image, 0, out); });
  EXPECT_TRUE(result.written) << result.reason;
  return result.bytes;
}

// The colours an icon reader should give back: the image's own, with the alpha that a
// transparency table gives palette entries.
ImageHandle ExpectedColours(const ImageHandle& image) {
  // A 16-bit image that is not laid out as 5-5-5 is expected back with the colours it has after
  // passing through 5-5-5. Every other depth is expected back as its own 32-bit conversion.
  if (image.bpp() == 16 && FreeImage_GetGreenMask(image.get()) != FI16_555_GREEN_MASK)
    return ImageHandle(FreeImage_ConvertTo32Bits(
        ImageHandle(FreeImage_ConvertTo16Bits555(image.get())).get()));
  return ImageHandle(FreeImage_ConvertTo32Bits(image.get()));
}

// Reads the icon with FreeImage, DevIL and this program's own reader. Every reader must
// give the colours of the pixels that the mask leaves opaque (what a reader makes of
// the masked ones is its own affair), readers of the alpha channel its alpha, and DevIL,
// which reads the mask, transparency exactly where the mask is set: wherever a pixel is
// not fully opaque, as FreeImage's icons have it.
void ExpectReadBackEverywhere(const ImageHandle& image, std::vector<uint8_t>& bytes) {
  const ImageHandle expected = ExpectedColours(image);
  const unsigned width = image.width();
  const unsigned height = image.height();

  // The memory stream wraps the test's vector, so it is closed as soon as FreeImage has loaded the
  // icon.
  FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
  const ImageHandle freeImage(FreeImage_LoadFromMemory(FIF_ICO, memory, 0));
  FreeImage_CloseMemory(memory);
  ASSERT_TRUE(freeImage) << "FreeImage reads the icon";
  ASSERT_EQ(freeImage.width(), width);
  ASSERT_EQ(freeImage.height(), height);
  const ImageHandle freeImage32(FreeImage_ConvertTo32Bits(freeImage.get()));

  const Checked<IconFile> own =
      IconFile::FromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(own);
  ASSERT_EQ(own->ImageCount(), 1);
  // Decoded gives an empty handle when the image does not decode, which the next assertion
  // catches.
  const ImageHandle ownImage(FreeImage_ConvertTo32Bits(testing::Decoded(*own, 0).get()));
  ASSERT_TRUE(ownImage) << "this program reads the icon";

  // DevIL 1.7.8 does not read 16-bit icon entries (it gives an empty 1x1 picture).
  const bool devilReads = image.bpp() != 16;
  const std::optional<testing::DevilPicture> devil = testing::ReadWithDevil(bytes, IL_ICO);
  ASSERT_TRUE(devil) << "DevIL reads the icon";
  if (devilReads) {
    ASSERT_EQ(devil->width, width);
    ASSERT_EQ(devil->height, height);
  }

  // Forces alpha to 255 so that the comparisons that follow look only at red, green and blue.
  const auto colourOf = [](Rgba colour) { return Rgba{colour.red, colour.green, colour.blue, 255}; };
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      const Rgba colour = GetPixel(expected.get(), x, y);
      // Any alpha below 255 counts as masked. With the palette image, pixel (0,0) has index 0 and
      // alpha 0, and pixel (1,0) has index 1 and alpha 128, so both are masked. Pixel (2,0) has
      // index 2 and is opaque.
      const bool masked = colour.alpha != 255;
      const Rgba fromFreeImage = GetPixel(freeImage32.get(), x, y);
      const Rgba fromOwn = GetPixel(ownImage.get(), x, y);
      if (!masked) {
        ASSERT_EQ(colourOf(fromFreeImage), colourOf(colour)) << "FreeImage at " << x << "," << y;
        ASSERT_EQ(colourOf(fromOwn), colourOf(colour)) << "own reader at " << x << "," << y;
      }
      // Exact alpha is checked only for 32-bit sources, the only ones that carry an alpha channel
      // of their own.
      if (image.bpp() == 32) {
        ASSERT_EQ(fromFreeImage.alpha, colour.alpha) << "FreeImage alpha at " << x << "," << y;
        ASSERT_EQ(fromOwn.alpha, colour.alpha) << "own reader alpha at " << x << "," << y;
      }
      if (!devilReads) continue;
      const Rgba fromDevil = devil->At(x, y);
      if (!masked) {
        ASSERT_EQ(colourOf(fromDevil), colourOf(colour)) << "DevIL at " << x << "," << y;
      }
      // DevIL must report transparency exactly on the masked pixels, whatever colour it gives
      // them.
      ASSERT_EQ(fromDevil.alpha != 255, masked) << "DevIL mask at " << x << "," << y;
    }
}

TEST(IconContainerWriterTest, TheContainerMatchesFreeImagesIconWhereFreeImageWritesOne) {
  for (const Kind& kind : FreeImageKinds()) {
    // Each kind is compared at two square sides, 16 and 48.
    for (const unsigned side : {16u, 48u}) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(side));
      const ImageHandle image = kind.make(side, side);
      const Checked<EncodedBytes> container = IconContainerOf(image.get());
      ASSERT_TRUE(container) << container.reason();
      // The container is compared byte for byte with FreeImage's icon encoding of the same image.
      EXPECT_EQ(*container, EncodeWithFreeImage(FIF_ICO, image.get(), 0));
    }
  }
}

TEST(IconContainerWriterTest, EverySquareSizeUpToTheChainsLimitIsWrittenAndReadBack) {
  for (unsigned side = 1; side <= 128; ++side) {
    SCOPED_TRACE(side);
    const ImageHandle image = Patterned(side, side, 32, testing::PatternWithThreeAlphas);
    std::vector<uint8_t> bytes = WrittenIcon(image);
    ExpectReadBackEverywhere(image, bytes);
  }
}

TEST(IconContainerWriterTest, EdgesOfSizeAndDepthAreWrittenAndReadBack) {
  std::vector<Kind> kinds = FreeImageKinds();
  // The pseudo-depth 565 asks Patterned for a 16-bit image with a 5-6-5 layout, which
  // ExpectedColours routes through 5-5-5.
  kinds.push_back({"16-bit 5-5-5", [](unsigned w, unsigned h) { return Patterned(w, h, 16); }});
  kinds.push_back({"16-bit 5-6-5", [](unsigned w, unsigned h) { return Patterned(w, h, 565); }});
  kinds.push_back({"32-bit fully transparent", [](unsigned w, unsigned h) {
                     return Patterned(w, h, 32, PatternWithAlpha(0));
                   }});
  // Covers a single pixel, the 256 limit on each axis alone, odd sides and a non-square image.
  const std::pair<unsigned, unsigned> sizes[] = {{1, 1}, {1, 256}, {256, 1}, {7, 3}, {32, 32}, {48, 20}};
  for (const Kind& kind : kinds) {
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(width) + "x" + std::to_string(height));
      const ImageHandle image = kind.make(width, height);
      std::vector<uint8_t> bytes = WrittenIcon(image);
      // At least the 6-byte file header, one 16-byte directory entry and a 40-byte bitmap header.
      ASSERT_GE(bytes.size(), 22u + 40u);
      const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      // The directory stores sides in one byte, where 256 is written as 0. A width of 256 gives
      // 256 % 256 = 0.
      EXPECT_EQ(static_cast<uint8_t>(file[6]), width % 256) << "directory width";
      EXPECT_EQ(static_cast<uint8_t>(file[7]), height % 256) << "directory height";
      // Offset 14 is the entry's byte count. With one entry the image data fills everything after
      // the 22 bytes of header and directory.
      EXPECT_EQ(ReadU32(file, 14), bytes.size() - 22) << "entry size";
      // Offset 16 inside the bitmap header, which starts at byte 22, is the compression field.
      EXPECT_EQ(ReadU32(file, 22 + 16), 0u) << "no compression, no bit fields";
      ExpectReadBackEverywhere(image, bytes);
    }
  }
}

TEST(IconContainerWriterTest, SizesBeyondAnIconAndFailedWritesGiveReasons) {
  // A width of 257 is one pixel beyond the range the reason names.
  const ImageHandle wide = Patterned(257, 1, 32);
  testing::WriteResult result = WriteToMemory(
      [&](std::FILE* out) { return WriteIcon(wide, 0, out); });
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.reason.find("1 to 256 pixels"), std::string::npos) << result.reason;
  // A refused size writes nothing at all, not even a header.
  EXPECT_TRUE(result.bytes.empty());

  const ImageHandle image = Patterned(8, 8, 32);
  // WriteToFullDisk makes the stream's writes fail, so the reason must come from the failed output
  // rather than from the image.
  result = testing::WriteToFullDisk(
      [&](std::FILE* out) { return WriteIcon(image, 0, out); });
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.reason.find("cannot write"), std::string::npos) << result.reason;
}

}  // namespace
}  // namespace tolvane
