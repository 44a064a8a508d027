/*
 * Checks EncodePng, the project's PNG writer, against FreeImage's own PNG output. EveryLayout
 * builds 37 x 19 noise images in eleven layouts. The first test encodes each one under five flag
 * sets with both writers and requires the same first 29 bytes and the same decoded pixels, palette
 * and transparency. The second walks the chunks of a stored file, inflates the joined IDAT data
 * and requires filter type 0 on each row; the third checks the reason given for refusing a 16 bits
 * per pixel image.
 */
#include "engine/writers/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "support/image_fixtures.h"

namespace tolvane {
namespace {

// Noise, so that a row filter would have something to gain.
uint8_t Noise(unsigned x, unsigned y, unsigned channel) {
  // Always 0..250 because of the % 251; Noise(1, 0, 0) is 7919 % 251 = 138.
  return static_cast<uint8_t>((x * 7919 + y * 104729 + channel * 31) % 251);
}

void FillNoise(FIBITMAP* image) {
  // FreeImage_GetLine counts a row's pixel bytes without padding, so every byte gets noise,
  // including palette indices and both halves of 16-bit samples; channel is always 0 here.
  const unsigned rowBytes = FreeImage_GetLine(image);
  for (unsigned y = 0; y < FreeImage_GetHeight(image); ++y) {
    BYTE* row = FreeImage_GetScanLine(image, static_cast<int>(y));
    for (unsigned i = 0; i < rowBytes; ++i) row[i] = Noise(i, y, 0);
  }
}

// The images of every layout the writer takes: palettes with and without transparency,
// grey levels, 24 and 32 bits with and without alpha, and the 16-bit types.
std::vector<std::pair<std::string, ImageHandle>> EveryLayout() {
  std::vector<std::pair<std::string, ImageHandle>> images;
  for (unsigned bpp : {1u, 4u, 8u, 24u}) {
    ImageHandle image = testing::MakeImage(37, 19, bpp);
    FillNoise(image.get());
    images.emplace_back(std::to_string(bpp) + " bits", std::move(image));
  }
  ImageHandle coloured = testing::MakeImage(37, 19, 8);
  FillNoise(coloured.get());
  RGBQUAD* palette = FreeImage_GetPalette(coloured.get());
  // Gives the 256 palette entries noise colours; the fourth byte, RGBQUAD's reserved one, stays 0.
  for (unsigned i = 0; i < 256; ++i) palette[i] = {Noise(i, 1, 0), Noise(i, 2, 1), Noise(i, 3, 2), 0};
  // Added before the transparency table is set on `coloured`, so this entry is a palette without
  // transparency.
  images.emplace_back("8-bit colour palette", testing::CloneImage(coloured));
  // Index 3 is fully transparent, index 7 half, and the rest opaque; with a count of 200, only the
  // first 200 entries belong to the table.
  std::vector<BYTE> transparency(256, 255);
  transparency[3] = 0;
  transparency[7] = 128;
  FreeImage_SetTransparencyTable(coloured.get(), transparency.data(), 200);
  images.emplace_back("8-bit palette with transparency", std::move(coloured));
  ImageHandle opaque = testing::MakeImage(37, 19, 32);
  FillNoise(opaque.get());
  // Byte 3 of each 4-byte pixel is FreeImage's alpha byte; setting it to 255 gives an RGBA image
  // with no transparent pixel.
  for (unsigned y = 0; y < 19; ++y)
    for (unsigned x = 0; x < 37; ++x) FreeImage_GetScanLine(opaque.get(), static_cast<int>(y))[x * 4 + 3] = 255;
  images.emplace_back("32 bits, all opaque", std::move(opaque));
  ImageHandle alpha = testing::MakeImage(37, 19, 32);
  FillNoise(alpha.get());
  images.emplace_back("32 bits with alpha", std::move(alpha));
  // FreeImage_AllocateT makes the deep types: one, three and four 16-bit samples per pixel.
  for (auto [type, bpp, name] : {std::tuple{FIT_UINT16, 16, "16-bit grey"},
                                 {FIT_RGB16, 48, "48-bit RGB"}, {FIT_RGBA16, 64, "64-bit RGBA"}}) {
    ImageHandle deep(FreeImage_AllocateT(type, 37, 19, bpp));
    FillNoise(deep.get());
    images.emplace_back(name, std::move(deep));
  }
  return images;
}

ImageHandle Decoded(const std::vector<BYTE>& bytes) {
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  // Flags 0 decode with FreeImage's defaults, the same for both files.
  ImageHandle image(FreeImage_LoadFromMemory(FIF_PNG, memory, 0));
  FreeImage_CloseMemory(memory);
  return image;
}

// The same pixels, palette and transparency.
void ExpectSameImage(FIBITMAP* a, FIBITMAP* b, const std::string& what) {
  ASSERT_TRUE(a && b) << what;
  EXPECT_EQ(FreeImage_GetImageType(a), FreeImage_GetImageType(b)) << what;
  EXPECT_TRUE(testing::SamePixels(a, b)) << what;
  // Palettes are compared as colours x 4 bytes of RGBQUAD, and a count of 0 skips that check; a
  // transparency count of 0 makes the memcmp below compare nothing.
  const unsigned colours = FreeImage_GetColorsUsed(a);
  ASSERT_EQ(colours, FreeImage_GetColorsUsed(b)) << what;
  if (colours > 0) {
    EXPECT_EQ(std::memcmp(FreeImage_GetPalette(a), FreeImage_GetPalette(b), colours * 4), 0) << what;
  }
  ASSERT_EQ(FreeImage_GetTransparencyCount(a), FreeImage_GetTransparencyCount(b)) << what;
  EXPECT_EQ(std::memcmp(FreeImage_GetTransparencyTable(a), FreeImage_GetTransparencyTable(b),
                        FreeImage_GetTransparencyCount(a)),
            0)
      << what;
}

TEST(PngWriter, EveryLayoutAndSettingDecodesAsFreeImagesOwnFileDoes) {
  for (const auto& [name, image] : EveryLayout()) {
    // Interlacing is paired with two compression levels among the five; 11 layouts x 5 flag sets
    // gives 55 encodings to compare.
    for (int flags : {PNG_Z_NO_COMPRESSION, PNG_Z_BEST_SPEED, PNG_Z_DEFAULT_COMPRESSION,
                      PNG_Z_BEST_COMPRESSION | PNG_INTERLACED, PNG_Z_NO_COMPRESSION | PNG_INTERLACED}) {
      const std::string what = name + ", flags " + std::to_string(flags);
      const Checked<EncodedBytes> ours = EncodePng(image.get(), flags);
      ASSERT_TRUE(ours) << what << ": " << ours.reason();
      const std::optional<EncodedBytes> theirs = EncodeWithFreeImage(FIF_PNG, image.get(), flags);
      ASSERT_TRUE(theirs) << what;
      // The header (size, bit depth, colour type, interlacing) is the same.
      EXPECT_EQ(std::memcmp(ours->data(), theirs->data(), 8 + 8 + 13), 0) << what;
      ExpectSameImage(Decoded(*ours).get(), Decoded(*theirs).get(), what);
    }
  }
}

TEST(PngWriter, StoredRowsAreLeftUnfiltered) {
  const std::vector<std::pair<std::string, ImageHandle>> images = EveryLayout();
  for (const auto& [name, image] : images) {
    const Checked<EncodedBytes> png = EncodePng(image.get(), PNG_Z_NO_COMPRESSION);
    ASSERT_TRUE(png) << name;
    // The image data: every IDAT chunk's bytes, one zlib stream.
    std::vector<BYTE> stream;
    const std::string_view file(reinterpret_cast<const char*>(png->data()), png->size());
    // Each chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, so it
    // takes 12 bytes beyond its length; the loop stops once no whole empty chunk fits.
    for (size_t at = 8; at + 12 <= file.size();) {
      const size_t length = ReadU32BigEndian(file, at);
      if (file.substr(at + 4, 4) == "IDAT")
        stream.insert(stream.end(), png->begin() + static_cast<long>(at + 8),
                      png->begin() + static_cast<long>(at + 8 + length));
      at += 12 + length;
    }
    const unsigned height = FreeImage_GetHeight(image.get());
    // One filter byte comes ahead of each row's pixel bytes: a 24-bit row of 37 pixels is 1 + 111
    // bytes, 2128 bytes for 19 rows.
    std::vector<BYTE> rows(static_cast<size_t>(FreeImage_GetLine(image.get()) + 1) * height);
    const DWORD size = FreeImage_ZLibUncompress(rows.data(), static_cast<DWORD>(rows.size()),
                                                stream.data(), static_cast<DWORD>(stream.size()));
    ASSERT_GT(size, 0u) << name;
    // A non-interlaced image has rows of equal size, so dividing the inflated size by the height
    // gives each row's stride; the first byte of each row is its filter type, and 0 means no
    // filter.
    const size_t rowBytes = size / height;  // each row: its filter byte and its pixels
    for (unsigned row = 0; row < height; ++row)
      EXPECT_EQ(rows[row * rowBytes], 0) << name << ", row " << row;
  }
}

TEST(PngWriter, LayoutsPngCannotHoldAreRefusedWithTheirDepth) {
  // A 16 bits per pixel image from MakeImage has no PNG layout; flags 0 are enough to reach the
  // refusal.
  const Checked<EncodedBytes> png = EncodePng(testing::MakeImage(4, 4, 16).get(), 0);
  EXPECT_FALSE(png);
  EXPECT_EQ(png.reason(), "PNG stores no 16-bit image of this kind");
}

}  // namespace
}  // namespace tolvane
