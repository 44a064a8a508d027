/*
 * Tests the JPEG XR writer by writing each kind of FreeImage image into memory and decoding it
 * with jxrlib through the support reader. ImageKinds pairs each source kind with the pixel format
 * the file must hold. WriteAndDecode writes and decodes, recording failures as non-fatal
 * expectations. ExpectSamePixels then compares colour formats as RGBA, floats within a tolerance,
 * and the other formats byte by byte. Further tests map flags to quality settings, check that
 * lossy files stay readable and close, and check refusals and failed writes.
 */
#include "engine/writers/jpeg_xr_writer.h"

#include <gtest/gtest.h>

#include "engine/writers/jpeg_xr_codec.h"
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/image_fixtures.h"
#include "support/pattern_images.h"
#include "support/jpeg_xr_reader.h"
#include "support/written_bytes.h"

namespace tolvane {
namespace {

using testing::DecodeJpegXr;
using testing::GetPixel;
using testing::MakeImage;
using testing::Patterned;
using testing::PatternWithAlpha;
using testing::Rgba;
using testing::WriteToMemory;

constexpr int kLossless = 100;  // JXR_LOSSLESS, the flags the jxr format always gets
// The progressive bit is ORed onto a quality; alone it gives quality 80, progressive, as the flags
// table below shows.
constexpr int kProgressive = 0x2000;

// Colours are stored in RGBQUAD's blue, green, red order with the reserved byte 0. Only the first
// colours.size() entries are set; the rest stay as MakeImage left them.
void SetPalette(FIBITMAP* bitmap, const std::vector<Rgba>& colours) {
  RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  for (size_t i = 0; i < colours.size(); ++i)
    palette[i] = RGBQUAD{colours[i].blue, colours[i].green, colours[i].red, 0};
}

// A palettised image whose indices run through the whole palette.
ImageHandle WithPalette(unsigned width, unsigned height, unsigned bpp,
                        const std::vector<Rgba>& colours) {
  ImageHandle image = MakeImage(width, height, bpp);
  SetPalette(image.get(), colours);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // Taking (x + 3y) modulo the count uses every entry; with two colours, (1,0) and (0,1) both
      // get index 1. The row is flipped because FreeImage counts y from the bottom.
      BYTE index = static_cast<BYTE>((x + 3 * y) % colours.size());
      FreeImage_SetPixelIndex(image.get(), x, height - 1 - y, &index);
    }
  return image;
}

// Green falls by one per step, so up to 256 entries are all distinct. Every entry is opaque.
std::vector<Rgba> ColourRamp(size_t count) {
  std::vector<Rgba> colours;
  for (size_t i = 0; i < count; ++i)
    colours.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                       static_cast<uint8_t>(i * 3 + 1), 255});
  return colours;
}

using Format = JpegXrPixelFormat;

struct ImageKind {
  const char* name;
  std::function<ImageHandle(unsigned, unsigned)> make;
  Format format;  // the pixel format the file should hold
};

// Black and white 1-bit palettes, in either order, must become BlackWhite. Other 1-bit palettes
// and 4-bit and 8-bit colour palettes become Bgr24, and a palette with a transparency table
// becomes Bgra32.
std::vector<ImageKind> ImageKinds() {
  return {
      {"1-bit black and white", [](unsigned w, unsigned h) { return Patterned(w, h, 1); },
       Format::BlackWhite},
      {"1-bit white first",
       [](unsigned w, unsigned h) { return WithPalette(w, h, 1, {testing::kWhite, testing::kBlack}); },
       Format::BlackWhite},
      {"1-bit colours",
       [](unsigned w, unsigned h) { return WithPalette(w, h, 1, {testing::kRed, testing::kBlue}); },
       Format::Bgr24},
      {"4-bit colours", [](unsigned w, unsigned h) { return WithPalette(w, h, 4, ColourRamp(16)); },
       Format::Bgr24},
      {"8-bit grey", [](unsigned w, unsigned h) { return Patterned(w, h, 8); }, Format::Gray8},
      {"8-bit colours", [](unsigned w, unsigned h) { return WithPalette(w, h, 8, ColourRamp(256)); },
       Format::Bgr24},
      {"8-bit with a transparent entry",
       [](unsigned w, unsigned h) {
         ImageHandle image = WithPalette(w, h, 8, ColourRamp(256));
         // With two table entries, index 0 is fully transparent, index 1 has alpha 128, and
         // entries past the table stay opaque. That alpha is what forces Bgra32.
         BYTE table[2] = {0, 128};
         FreeImage_SetTransparencyTable(image.get(), table, 2);
         return image;
       },
       Format::Bgra32},
      {"16-bit 5-5-5", [](unsigned w, unsigned h) { return Patterned(w, h, 16); }, Format::Rgb555},
      {"16-bit 5-6-5", [](unsigned w, unsigned h) { return Patterned(w, h, 565); }, Format::Rgb565},
      {"24-bit", [](unsigned w, unsigned h) { return Patterned(w, h, 24); }, Format::Bgr24},
      {"32-bit with alpha", [](unsigned w, unsigned h) { return Patterned(w, h, 32); },
       Format::Bgra32},
      {"32-bit fully transparent",
       [](unsigned w, unsigned h) {
         return Patterned(w, h, 32, PatternWithAlpha(0));
       },
       Format::Bgra32},
      {"48-bit",
       [](unsigned w, unsigned h) {
         return ImageHandle(FreeImage_ConvertToRGB16(Patterned(w, h, 24).get()));
       },
       Format::Rgb48},
      {"64-bit with alpha",
       [](unsigned w, unsigned h) {
         return ImageHandle(FreeImage_ConvertToRGBA16(Patterned(w, h, 32).get()));
       },
       Format::Rgba64},
      {"96-bit floating point",
       [](unsigned w, unsigned h) {
         return ImageHandle(FreeImage_ConvertToRGBF(Patterned(w, h, 24).get()));
       },
       Format::RgbFloat96},
  };
}

struct Size {
  unsigned width;
  unsigned height;
};

// The sides at the edges of what an icon holds, and one that fills no macro block.
constexpr Size kSizes[] = {{1, 1}, {1, 256}, {256, 1}, {21, 13}};

// BlackWhite packs eight pixels per byte, most significant bit first, and a set bit is white; x =
// 10 reads bit 5 of byte 1. Gray8 takes one byte per pixel, Bgr24 three in B, G, R order, and
// every other format is read as four bytes B, G, R, A.
Rgba DecodedColour(const JpegXrRaster& image, unsigned x, unsigned y) {
  const uint8_t* row = image.Row(y);
  const Format format = image.format;
  if (format == Format::BlackWhite) {
    const uint8_t level = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    return {level, level, level, 255};
  }
  if (format == Format::Gray8) return {row[x], row[x], row[x], 255};
  if (format == Format::Bgr24) return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
  return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]};
}

// Lossless files hold every pixel: colour formats compared as colours, the others
// sample by sample as FreeImage holds them.
void ExpectSamePixels(const ImageHandle& source, const JpegXrRaster& decoded) {
  const unsigned width = source.width();
  const unsigned height = source.height();
  const Format format = decoded.format;
  if (format == Format::BlackWhite || format == Format::Gray8 || format == Format::Bgr24 ||
      format == Format::Bgra32) {
    // Colour formats are checked against the source converted to 32 bits, so palette and 1-bit
    // sources compare as the colours they show.
    const ImageHandle expected(FreeImage_ConvertTo32Bits(source.get()));
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x)
        ASSERT_EQ(DecodedColour(decoded, x, y), GetPixel(expected.get(), x, y))
            << "at " << x << "," << y;
    return;
  }
  for (unsigned y = 0; y < height; ++y) {
    // Decoded row 0 is the top row, while FreeImage's scanline 0 is the bottom one, hence height -
    // 1 - y.
    const BYTE* sourceRow = FreeImage_GetScanLine(source.get(), static_cast<int>(height - 1 - y));
    const uint8_t* decodedRow = decoded.Row(y);
    if (format == Format::RgbFloat96) {
      for (unsigned i = 0; i < width * 3; ++i) {
        float expected = 0, actual = 0;
        // memcpy reads each 4-byte float out of the byte rows without casting the pointers.
        std::memcpy(&expected, sourceRow + i * 4, 4);
        std::memcpy(&actual, decodedRow + i * 4, 4);
        // JPEG XR codes floats with a shortened mantissa; far finer than 8-bit steps.
        ASSERT_NEAR(actual, expected, 1e-4) << "sample " << i << " of row " << y;
      }
      continue;
    }
    // The byte count per row follows the format; an Rgb48 row of width 21 compares 21 * 48 / 8 =
    // 126 bytes.
    for (unsigned x = 0; x < width * BitsPerPixel(format) / 8; ++x) {
      // The unused top bit of 5-5-5 pixels carries nothing.
      const uint8_t mask = format == Format::Rgb555 && x % 2 == 1 ? 0x7F : 0xFF;
      ASSERT_EQ(decodedRow[x] & mask, sourceRow[x] & mask) << "byte " << x << " of row " << y;
    }
  }
}

// The expectations are non-fatal, so a failed write or read is recorded and the caller goes on
// with a default raster. Success must also leave the reason empty.
JpegXrRaster WriteAndDecode(const ImageHandle& image, int flags) {
  const testing::WriteResult result = WriteToMemory(
      [&](std::FILE* out) { return WriteJpegXr(image, flags, out); });
  EXPECT_TRUE(result.written) << result.reason;
  EXPECT_TRUE(result.reason.empty()) << result.reason;
  const std::optional<JpegXrRaster> decoded = DecodeJpegXr(result.bytes);
  EXPECT_TRUE(decoded) << "jxrlib cannot read the file back";
  return decoded.value_or(JpegXrRaster{});
}

TEST(JpegXrWriterTest, EveryKindOfImageAtEverySizeIsWrittenLosslessly) {
  for (const ImageKind& kind : ImageKinds()) {
    for (const Size size : kSizes) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      const ImageHandle image = kind.make(size.width, size.height);
      ASSERT_TRUE(image);
      const JpegXrRaster decoded = WriteAndDecode(image, kLossless);
      EXPECT_EQ(decoded.width, size.width);
      EXPECT_EQ(decoded.height, size.height);
      EXPECT_EQ(static_cast<int>(decoded.format), static_cast<int>(kind.format));
      // Pixels are compared only when size and format match, so a mismatch is reported once
      // instead of reading a raster laid out for another format.
      if (decoded.width == size.width && decoded.height == size.height &&
          decoded.format == kind.format)
        ExpectSamePixels(image, decoded);
    }
  }
}

TEST(JpegXrWriterTest, LossyQualitiesWriteReadableFilesThatStayCloseToTheImage) {
  // Lossy and progressive settings at the edge sizes and every kind must give readable
  // files of the right size; jxrlib aborts the process on some parameters it rejects,
  // so reaching the end is part of the test.
  for (const int flags : {0, 1, 40, 80, 99, kProgressive | 50, kProgressive | kLossless}) {
    for (const ImageKind& kind : ImageKinds()) {
      for (const Size size : kSizes) {
        SCOPED_TRACE(std::string(kind.name) + " flags " + std::to_string(flags));
        const JpegXrRaster decoded = WriteAndDecode(kind.make(size.width, size.height), flags);
        EXPECT_EQ(decoded.width, size.width);
        EXPECT_EQ(decoded.height, size.height);
      }
    }
  }
  // At FreeImage's default quality a smooth picture stays within a few levels.
  const ImageHandle smooth = Patterned(64, 64, 24, [](unsigned x, unsigned y) {
    return Rgba{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 128, 255};
  });
  const JpegXrRaster decoded = WriteAndDecode(smooth, 0);
  ASSERT_EQ(decoded.width, 64u);
  double totalError = 0;
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x) {
      const Rgba actual = DecodedColour(decoded, x, y);
      const Rgba expected = GetPixel(smooth.get(), x, y);
      totalError += std::abs(actual.red - expected.red) + std::abs(actual.green - expected.green) +
                    std::abs(actual.blue - expected.blue);
    }
  // The mean error per sample, over 64 * 64 * 3 = 12288 samples, must stay under 3 levels.
  EXPECT_LT(totalError / (64 * 64 * 3), 3.0);
}

// Flags 0 give the default quality of 80. Values 1 to 99 are the quality itself, 100 means
// lossless, and 127 is held to 100 and lossless. The progressive bit is independent of the
// quality.
TEST(JpegXrWriterTest, FlagsGiveFreeImagesQualityChoices) {
  struct Case { int flags; int quality; bool lossless; bool progressive; };
  const Case cases[] = {
      {0, 80, false, false},     {100, 100, true, false},         {85, 85, false, false},
      {1, 1, false, false},      {kProgressive, 80, false, true}, {kProgressive | 100, 100, true, true},
      {127, 100, true, false},
  };
  for (const Case& c : cases) {
    const JpegXrQuality quality = JpegXrQualityFromFlags(c.flags);
    EXPECT_EQ(quality.quality, c.quality) << c.flags;
    EXPECT_EQ(quality.lossless(), c.lossless) << c.flags;
    EXPECT_EQ(quality.progressive, c.progressive) << c.flags;
  }
}

TEST(JpegXrWriterTest, ImagesItCannotHoldAndFailedWritesGiveReasons) {
  // The returned lambda holds a reference to the caller's image, so it must be used while that
  // image lives, as each call below does right away.
  const auto write = [](const ImageHandle& image) {
    return [&image](std::FILE* out) {
      return WriteJpegXr(image, kLossless, out);
    };
  };
  // A complex-valued image is refused with a reason naming what JPEG XR cannot hold, and no bytes
  // are written.
  const ImageHandle complex(FreeImage_AllocateT(FIT_COMPLEX, 4, 4));
  testing::WriteResult result = WriteToMemory(write(complex));
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.reason.find("JPEG XR cannot hold"), std::string::npos) << result.reason;
  EXPECT_TRUE(result.bytes.empty());

  // An empty handle is also refused, with a reason that is not empty.
  const ImageHandle none;
  result = WriteToMemory(write(none));
  EXPECT_FALSE(result.written);
  EXPECT_FALSE(result.reason.empty());

  const ImageHandle image = Patterned(8, 8, 24);
  result = testing::WriteToFullDisk(write(image));
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.reason.find("cannot write"), std::string::npos) << result.reason;
}

}  // namespace
}  // namespace tolvane
