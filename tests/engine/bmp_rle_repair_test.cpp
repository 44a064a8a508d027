/*
 * Checks WriteBmp by writing indexed images to memory. Its RLE8 bitmaps must have header sizes
 * that match the file length, end with the end-of-bitmap code, and read back with the same pixels
 * in both FreeImage and DevIL. Bitmaps FreeImage does not compress must match FreeImage's own
 * encoding byte for byte. RepairBmpRle must reject streams that are cut short, that draw outside
 * the image or that are not bitmaps, and a write to a full disk must report why it failed.
 */
#include "engine/writers/bmp_rle_repair.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_order.h"
#include "support/devil_reader.h"
#include "support/image_fixtures.h"
#include "support/written_bytes.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::MakeImage;
using testing::WriteToMemory;

// Gives ReadU32 a view of the bytes without copying them.
std::string_view View(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An 8-bit image with a colour palette whose indices come from `index(x, y)`, y from
// the top.
ImageHandle Indexed(unsigned width, unsigned height, const std::function<BYTE(unsigned, unsigned)>& index) {
  ImageHandle image = MakeImage(width, height, 8);
  RGBQUAD* palette = FreeImage_GetPalette(image.get());
  // Green is 255-i, so each of the 256 entries differs and comparing colours compares indices.
  for (unsigned i = 0; i < 256; ++i)
    palette[i] = RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      BYTE value = index(x, y);
      // FreeImage stores rows bottom-up, so y from the top is flipped.
      FreeImage_SetPixelIndex(image.get(), x, height - 1 - y, &value);
    }
  return image;
}

std::vector<uint8_t> WrittenBmp(const ImageHandle& image, int flags) {
  const testing::WriteResult result = WriteToMemory(
      [&](std::FILE* out) { return WriteBmp(image, flags, out); });
  EXPECT_TRUE(result.written) << result.reason;
  return result.bytes;
}

ImageHandle LoadWithFreeImage(std::vector<uint8_t>& bytes) {
  // The memory stream reads the caller's vector, which must stay alive until it is closed after
  // loading.
  FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
  ImageHandle loaded(FreeImage_LoadFromMemory(FIF_BMP, memory, 0));
  FreeImage_CloseMemory(memory);
  return loaded;
}

TEST(BmpRleRepairTest, RleBitmapsHaveTrueSizesAndReadBackInFreeImageAndDevil) {
  struct Case {
    const char* name;
    unsigned width;
    unsigned height;
    std::function<BYTE(unsigned, unsigned)> index;
  };
  // The index changes every third column and every row, so rows are short runs of three.
  const auto stripes = [](unsigned x, unsigned y) { return static_cast<BYTE>(x / 3 + y); };
  const Case cases[] = {
      {"one pixel", 1, 1, [](unsigned, unsigned) { return BYTE{7}; }},
      {"one column", 1, 256, stripes},
      {"one row", 256, 1, stripes},
      {"literal runs", 17, 16, [](unsigned x, unsigned y) { return static_cast<BYTE>(x * 7 + y); }},
      {"runs longer than 255", 600, 3, [](unsigned x, unsigned) { return static_cast<BYTE>(x / 300); }},
      {"all one index", 32, 32, [](unsigned, unsigned) { return BYTE{0}; }},
      {"odd literal lengths", 5, 3, [](unsigned x, unsigned y) { return static_cast<BYTE>(x + y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageHandle image = Indexed(c.width, c.height, c.index);
    std::vector<uint8_t> bytes = WrittenBmp(image, BMP_SAVE_RLE);
    // 54 bytes are the 14-byte file header plus the 40-byte info header read below.
    ASSERT_GE(bytes.size(), 54u);
    const std::string_view file = View(bytes);
    // By the BMP layout, offset 30 holds the compression (1 is RLE8), 2 the file size, 10 the
    // pixel data offset and 34 the image size.
    EXPECT_EQ(ReadU32(file, 30), 1u) << "RLE8 compression";
    EXPECT_EQ(ReadU32(file, 2), bytes.size()) << "file size";
    EXPECT_EQ(ReadU32(file, 34), bytes.size() - ReadU32(file, 10)) << "image size";
    // Escape 0 followed by 1 is the RLE end-of-bitmap code.
    EXPECT_EQ(file.substr(file.size() - 2), std::string_view("\0\1", 2)) << "ends the bitmap";

    const ImageHandle loaded = LoadWithFreeImage(bytes);
    ASSERT_TRUE(loaded) << "FreeImage reads its bitmap back";
    EXPECT_TRUE(testing::SamePixels(image.get(), loaded.get()));

    const std::optional<testing::DevilPicture> devil = testing::ReadWithDevil(bytes, IL_BMP);
    ASSERT_TRUE(devil) << "DevIL reads the bitmap";
    ASSERT_EQ(devil->width, c.width);
    ASSERT_EQ(devil->height, c.height);
    for (unsigned y = 0; y < c.height; ++y)
      for (unsigned x = 0; x < c.width; ++x)
        ASSERT_EQ(devil->At(x, y), GetPixel(image.get(), x, y)) << x << "," << y;
  }
}

TEST(BmpRleRepairTest, UncompressedBitmapsAreFreeImagesOwn) {
  // FreeImage compresses 8-bit images only; other depths ignore the RLE flag.
  const std::vector<std::pair<ImageHandle, int>> cases = [] {
    std::vector<std::pair<ImageHandle, int>> list;
    list.emplace_back(MakeImage(5, 3, 24, testing::kRed), BMP_SAVE_RLE);
    list.emplace_back(MakeImage(5, 3, 4, testing::kWhite), BMP_SAVE_RLE);
    // One-bit and 16-bit images without the RLE flag go through the uncompressed path too.
    list.emplace_back(MakeImage(1, 1, 1), 0);
    list.emplace_back(testing::MakeImage565(3, 2, testing::kBlue), 0);
    list.emplace_back(Indexed(4, 4, [](unsigned x, unsigned) { return static_cast<BYTE>(x); }), 0);
    return list;
  }();
  for (const auto& [image, flags] : cases) {
    std::vector<uint8_t> bytes = WrittenBmp(image, flags);
    EXPECT_EQ(bytes, EncodeWithFreeImage(FIF_BMP, image.get(), flags));
    EXPECT_TRUE(LoadWithFreeImage(bytes));
  }
}

TEST(BmpRleRepairTest, MalformedStreamsAndFailedWritesGiveReasons) {
  const ImageHandle image = Indexed(4, 2, [](unsigned x, unsigned) { return static_cast<BYTE>(x); });
  const std::optional<EncodedBytes> encoded = EncodeWithFreeImage(FIF_BMP, image.get(), BMP_SAVE_RLE);
  ASSERT_TRUE(encoded);
  const size_t pixels = ReadU32(View(*encoded), 10);

  // Cutting the last two bytes removes only the end-of-bitmap code.
  EncodedBytes truncated(encoded->begin(), encoded->end() - 2);
  const Outcome unended = RepairBmpRle(truncated);
  EXPECT_FALSE(unended);
  EXPECT_NE(unended.reason().find("no end-of-bitmap"), std::string::npos) << unended.reason();

  EncodedBytes tooWide = *encoded;
  // Cutting at the pixel data offset drops the whole stream; the new one encodes a run of 200
  // pixels of index 1 and then ends.
  tooWide.resize(pixels);
  for (const uint8_t byte : {200, 1, 0, 1}) tooWide.push_back(byte);  // 200 pixels in a 4-wide row
  const Outcome outside = RepairBmpRle(tooWide);
  EXPECT_FALSE(outside);
  EXPECT_NE(outside.reason().find("outside the image"), std::string::npos) << outside.reason();

  // Starts with bytes that are not a bitmap signature.
  EncodedBytes notABitmap{'P', 'K', 3, 4};
  EXPECT_FALSE(RepairBmpRle(notABitmap));

  const testing::WriteResult full = testing::WriteToFullDisk(
      [&](std::FILE* out) { return WriteBmp(image, BMP_SAVE_RLE, out); });
  EXPECT_FALSE(full.written);
  EXPECT_NE(full.reason.find("cannot write"), std::string::npos) << full.reason;
}

}  // namespace
}  // namespace tolvane
