/*
 * Tests the JPEG 2000 writer by writing images into memory, then decoding the bytes with OpenJPEG
 * through the support reader and reloading them with FreeImage. WriteAndRead bundles the write
 * result with both readbacks. ExpectSameColours then compares every pixel of the source, as 32-bit
 * RGBA, against each reader. The tests cover how many resolution levels a size gets, every small
 * size as j2k and jp2, byte equality with FreeImage's own encoder, every source depth, 16-bit
 * precision, and the reasons given when a write fails.
 */
#include "engine/writers/jpeg2000_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/writers/encoded_bytes.h"
#include "engine/core/library_messages.h"
#include "support/image_fixtures.h"
#include "support/pattern_images.h"
#include "support/jpeg2000_reader.h"
#include "support/written_bytes.h"

namespace tolvane {
namespace {

using testing::DecodeJpeg2000;
using testing::GetPixel;
using testing::Jpeg2000Image;
using testing::MakeImage;
using testing::Patterned;
using testing::PatternWithAlpha;
using testing::Rgba;
using testing::WriteToMemory;

constexpr int kLossless = 1;        // a rate of 1:1
// Files written with this rate are lossy, so the tests check only that they are readable and keep
// their size.
constexpr int kFreeImageDefault = 0;  // what the catalogue gives j2k and jp2: 16:1

// Builds an 8-bit palette whose 256 entries are not grey, so the writer has to expand it to three
// components. RGBQUAD order puts i in blue, 255 - i in green and i * 7, wrapped, in red.
ImageHandle ColourPalette(unsigned width, unsigned height) {
  ImageHandle image = MakeImage(width, height, 8);
  RGBQUAD* palette = FreeImage_GetPalette(image.get());
  for (unsigned i = 0; i < 256; ++i)
    palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // The cast wraps, so indices cycle through the palette; at x = 90, y = 0 the index is 270,
      // stored as 14.
      BYTE index = static_cast<BYTE>(x * 3 + y * 5);
      FreeImage_SetPixelIndex(image.get(), x, y, &index);
    }
  return image;
}

// Callers assert that decoded is set and reloaded is non-null before they compare anything,
// because either can be missing when reading fails.
struct Written {
  testing::WriteResult result;
  std::optional<Jpeg2000Image> decoded;  // by OpenJPEG
  ImageHandle reloaded;                  // by FreeImage
};

Written WriteAndRead(const ImageHandle& image, FREE_IMAGE_FORMAT format, int flags) {
  Written written;
  written.result = WriteToMemory([&](std::FILE* out) {
    return WriteJpeg2000(image, format, flags, out);
  });
  // The flag is true only for FIF_JP2, so the reader is told how the bytes were wrapped.
  written.decoded = DecodeJpeg2000(written.result.bytes, format == FIF_JP2);
  // The memory stream is closed right after loading; the loaded bitmap holds its own pixels, so
  // closing the stream does not affect reloaded.
  FIMEMORY* memory = FreeImage_OpenMemory(written.result.bytes.data(),
                                          static_cast<DWORD>(written.result.bytes.size()));
  written.reloaded = ImageHandle(FreeImage_LoadFromMemory(format, memory, 0));
  FreeImage_CloseMemory(memory);
  return written;
}

// Every component sample against the source's colours (and alpha when there is a
// fourth component), in both readers.
void ExpectSameColours(const ImageHandle& source, const Written& written) {
  // Converting to 32 bits lets every source depth compare as RGBA, with alpha 255 for sources that
  // have no alpha.
  const ImageHandle expected(FreeImage_ConvertTo32Bits(source.get()));
  // This dereferences without a check, so callers must assert decoded first.
  const Jpeg2000Image& decoded = *written.decoded;
  const ImageHandle reloaded(FreeImage_ConvertTo32Bits(written.reloaded.get()));
  for (unsigned y = 0; y < source.height(); ++y)
    for (unsigned x = 0; x < source.width(); ++x) {
      const Rgba colour = GetPixel(expected.get(), x, y);
      Rgba fromOpenJpeg{};
      // A single component is grey: its level fills all three channels. Alpha comes from a fourth
      // component when there is one, and is 255 otherwise.
      if (decoded.samples.size() == 1) {
        const auto level = static_cast<uint8_t>(decoded.Sample(0, x, y));
        fromOpenJpeg = {level, level, level, 255};
      } else {
        fromOpenJpeg = {static_cast<uint8_t>(decoded.Sample(0, x, y)),
                        static_cast<uint8_t>(decoded.Sample(1, x, y)),
                        static_cast<uint8_t>(decoded.Sample(2, x, y)),
                        static_cast<uint8_t>(decoded.samples.size() == 4 ? decoded.Sample(3, x, y)
                                                                         : 255)};
      }
      // ASSERT ends this helper at the first mismatch, naming the reader and the coordinates,
      // instead of reporting every pixel.
      ASSERT_EQ(fromOpenJpeg, colour) << "OpenJPEG at " << x << "," << y;
      ASSERT_EQ(GetPixel(reloaded.get(), x, y), colour) << "FreeImage at " << x << "," << y;
    }
}

// The levels follow the shorter side: 1 at side 1, 2 for sides 2 and 3, 3 at 4, 4 at 15, 5 from 16
// to 31, and 6 from 32 upward. So 1x256 gets 1, 256x16 gets 5, and 0x0 still gets 1.
TEST(Jpeg2000WriterTest, ResolutionsFitTheShorterSide) {
  struct Case { unsigned width; unsigned height; int levels; };
  const Case cases[] = {{1, 1, 1},   {2, 2, 2},    {3, 3, 2},     {4, 4, 3},     {15, 15, 4},
                        {16, 16, 5}, {24, 24, 5},  {31, 31, 5},   {32, 32, 6},   {1000, 1000, 6},
                        {1, 256, 1}, {256, 1, 1},  {256, 16, 5},  {0, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Jpeg2000Resolutions(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

// Each of the 169 sizes, in both formats, is written lossless and compared pixel by pixel, then
// written at the default rate and checked only for readability and dimensions.
TEST(Jpeg2000WriterTest, EverySizeFromOnePixelIsWrittenAndReadBackByBothReaders) {
  const unsigned sides[] = {1, 2, 3, 4, 7, 8, 15, 16, 17, 24, 31, 32, 33};
  for (const FREE_IMAGE_FORMAT format : {FIF_J2K, FIF_JP2}) {
    for (const unsigned width : sides) {
      for (const unsigned height : sides) {
        SCOPED_TRACE((format == FIF_JP2 ? "jp2 " : "j2k ") + std::to_string(width) + "x" +
                     std::to_string(height));
        const ImageHandle image = Patterned(width, height, 24);
        const Written lossless = WriteAndRead(image, format, kLossless);
        ASSERT_TRUE(lossless.result.written) << lossless.result.reason;
        ASSERT_TRUE(lossless.decoded);
        ASSERT_TRUE(lossless.reloaded);
        EXPECT_EQ(lossless.reloaded.width(), width);
        EXPECT_EQ(lossless.reloaded.height(), height);
        ExpectSameColours(image, lossless);

        const Written lossy = WriteAndRead(image, format, kFreeImageDefault);
        ASSERT_TRUE(lossy.result.written) << lossy.result.reason;
        ASSERT_TRUE(lossy.decoded);
        EXPECT_EQ(lossy.decoded->width, width);
        EXPECT_EQ(lossy.decoded->height, height);
        ASSERT_TRUE(lossy.reloaded);
        EXPECT_EQ(lossy.reloaded.width(), width);
      }
    }
  }
}

// For the default rate, lossless and rate 8, on a 32x40 image, the bytes must equal FreeImage's
// own encoding of the same image with the same flags.
TEST(Jpeg2000WriterTest, WhereFreeImageCanWriteTheFileIsItsOwn) {
  for (const FREE_IMAGE_FORMAT format : {FIF_J2K, FIF_JP2}) {
    for (const int flags : {kFreeImageDefault, kLossless, 8}) {
      const ImageHandle image = Patterned(32, 40, 24);
      const Written written = WriteAndRead(image, format, flags);
      ASSERT_TRUE(written.result.written) << written.result.reason;
      EXPECT_EQ(written.result.bytes, EncodeWithFreeImage(format, image.get(), flags));
    }
  }
}

// Each kind pairs a maker with the component count the decoded file must have: one for 1-bit and
// grey, three for the colour palette and 16-bit pixels, and four for 32-bit.
TEST(Jpeg2000WriterTest, EveryDepthOfTheCatalogueAndTheEdgesAreWrittenLosslessly) {
  struct Kind {
    const char* name;
    std::function<ImageHandle(unsigned, unsigned)> make;
    unsigned components;
  };
  const std::vector<Kind> kinds = {
      {"1-bit", [](unsigned w, unsigned h) { return Patterned(w, h, 1); }, 1},
      {"8-bit grey", [](unsigned w, unsigned h) { return Patterned(w, h, 8); }, 1},
      {"8-bit colour palette", ColourPalette, 3},
      {"16-bit 5-5-5", [](unsigned w, unsigned h) { return Patterned(w, h, 16); }, 3},
      {"16-bit 5-6-5", [](unsigned w, unsigned h) { return Patterned(w, h, 565); }, 3},
      {"32-bit with alpha", [](unsigned w, unsigned h) { return Patterned(w, h, 32); }, 4},
      {"32-bit fully transparent",
       [](unsigned w, unsigned h) {
         // All-transparent and all-opaque alpha still have to give four components, with the alpha
         // kept exactly.
         return Patterned(w, h, 32, PatternWithAlpha(0));
       },
       4},
      {"32-bit opaque",
       [](unsigned w, unsigned h) {
         return Patterned(w, h, 32, PatternWithAlpha(255));
       },
       4},
  };
  // The sizes include a single pixel and strips one pixel thick in each direction.
  const std::pair<unsigned, unsigned> sizes[] = {{1, 1}, {1, 256}, {256, 1}, {16, 16}, {40, 32}};
  for (const Kind& kind : kinds) {
    for (const auto& [width, height] : sizes) {
      for (const FREE_IMAGE_FORMAT format : {FIF_J2K, FIF_JP2}) {
        SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(width) + "x" +
                     std::to_string(height) + (format == FIF_JP2 ? " jp2" : " j2k"));
        const ImageHandle image = kind.make(width, height);
        const Written written = WriteAndRead(image, format, kLossless);
        ASSERT_TRUE(written.result.written) << written.result.reason;
        ASSERT_TRUE(written.decoded);
        ASSERT_TRUE(written.reloaded);
        EXPECT_EQ(written.decoded->samples.size(), kind.components);
        ExpectSameColours(image, written);
      }
    }
  }
}

TEST(Jpeg2000WriterTest, SixteenBitChannelsKeepTheirPrecision) {
  for (const auto& [width, height] : {std::pair{1u, 1u}, std::pair{1u, 256u}, std::pair{20u, 33u}}) {
    const ImageHandle image(FreeImage_ConvertToRGB16(Patterned(width, height, 24).get()));
    FIRGB16* first = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(image.get(), 0));
    // FreeImage's scanline 0 is the bottom row, so this sets the bottom-left red sample to a value
    // that needs more than 8 bits.
    first[0].red = 0x1234;  // a value 8-bit samples could not hold
    const Written written = WriteAndRead(image, FIF_JP2, kLossless);
    ASSERT_TRUE(written.result.written) << written.result.reason;
    ASSERT_TRUE(written.decoded);
    EXPECT_EQ(written.decoded->precision, (std::vector<unsigned>{16, 16, 16}));
    // FreeImage's bottom row is OpenJPEG's last one.
    EXPECT_EQ(written.decoded->Sample(0, 0, height - 1), 0x1234);
    ASSERT_TRUE(written.reloaded);
    EXPECT_EQ(FreeImage_GetImageType(written.reloaded.get()), FIT_RGB16);
    EXPECT_TRUE(testing::SamePixels(image.get(), written.reloaded.get()));
  }
}

// A default-rate write of a 16x16 image must succeed without posting any library message into the
// enclosing capture.
TEST(Jpeg2000WriterTest, FallbackIsQuietAndFailuresGiveReasons) {
  LibraryMessageCapture outer;
  const ImageHandle small = Patterned(16, 16, 24);
  const Written written = WriteAndRead(small, FIF_J2K, kFreeImageDefault);
  EXPECT_TRUE(written.result.written);
  EXPECT_TRUE(outer.messages().empty()) << outer.Joined();

  // A float RGB image is refused before anything is written, and the reason says what JPEG 2000
  // cannot hold.
  const ImageHandle floating(FreeImage_ConvertToRGBF(small.get()));
  const testing::WriteResult refused = WriteToMemory([&](std::FILE* out) {
    return WriteJpeg2000(floating, FIF_JP2, kLossless, out);
  });
  EXPECT_FALSE(refused.written);
  EXPECT_NE(refused.reason.find("JPEG 2000 cannot hold"), std::string::npos) << refused.reason;
  EXPECT_TRUE(refused.bytes.empty());

  // When the output stream cannot be written, the result is a failure whose reason contains
  // "cannot write".
  const testing::WriteResult full = testing::WriteToFullDisk([&](std::FILE* out) {
    return WriteJpeg2000(small, FIF_JP2, kLossless, out);
  });
  EXPECT_FALSE(full.written);
  EXPECT_NE(full.reason.find("cannot write"), std::string::npos) << full.reason;
}

}  // namespace
}  // namespace tolvane
