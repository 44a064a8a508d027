/*
 * Checks DecodeCommonPng against FreeImage's own PNG decoder. EncodePng writes a PNG with libpng
 * from an Encoding whose defaults give an 8-bit RGBA image of 37 x 19 pixels, and each case
 * changes one or two of its fields. Files in the layouts of the first test must decode to the same
 * size, depth, colour type, resolution and row bytes that FreeImage gives. Every file in the
 * second test, whether an unhandled layout or a damaged file, must give a handle that tests false.
 */
#include "engine/input/png_entry.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// How the test encodes a PNG with libpng.
struct Encoding {
  // 37 x 19 with four 8-bit channels gives rows of 148 bytes; in RGB the same width gives 111
  // pixel bytes in a FreeImage row of 112.
  int width = 37;
  int height = 19;
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  int filters = PNG_ALL_FILTERS;
  int interlace = PNG_INTERLACE_NONE;
  bool resolution = false;  // a pHYs chunk of 3 780 x 2 835 pixels per metre
  bool gamma = false;
  bool significantBits = false;  // an sBIT chunk of 5 bits a sample
  size_t idatBytes = 8192;  // the size of each IDAT chunk
};

// The sum wraps modulo 256 in the cast; Sample(1, 0, 2) is 5 + 0 + 120 + 7919 % 7 = 125 + 2 = 127.
uint8_t Sample(int x, int y, int channel) {
  // Smooth ramps with some noise, so that every filter has rows to work on.
  return static_cast<uint8_t>(x * 5 + y * 3 + channel * 60 + ((x * 7919 + y * 104729) % 7));
}

std::string EncodePng(const Encoding& encoding) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string bytes;
  // libpng hands each block of encoded bytes to this callback, which appends it to `bytes` through
  // the io pointer; no flush function is given.
  png_set_write_fn(
      png, &bytes,
      [](png_structp writer, png_bytep data, size_t length) {
        static_cast<std::string*>(png_get_io_ptr(writer))
            ->append(reinterpret_cast<char*>(data), length);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(encoding.width),
               static_cast<png_uint_32>(encoding.height), encoding.bitDepth, encoding.colourType,
               encoding.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
  if (encoding.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
  if (encoding.resolution) png_set_pHYs(png, info, 3780, 2835, PNG_RESOLUTION_METER);
  if (encoding.gamma) png_set_gAMA(png, info, 0.5);
  png_color_8 bits{.red = 5, .green = 5, .blue = 5, .gray = 0, .alpha = 5};
  if (encoding.significantBits) png_set_sBIT(png, info, &bits);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, encoding.filters);
  // The compression buffer size sets how many bytes go into each IDAT chunk, so 64 spreads the
  // image data over many small chunks.
  png_set_compression_buffer_size(png, encoding.idatBytes);
  png_write_info(png, info);
  // Channels and row bytes come from the header just written: 4 and 148 for the defaults, and 5
  // bytes for a 1-bit palette row of 37 pixels.
  const int channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // For Adam7, png_set_interlace_handling returns 7 and the whole image is written once per pass;
  // libpng keeps only the pixels each pass needs.
  const int passes = encoding.interlace == PNG_INTERLACE_NONE ? 1 : png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < encoding.height; ++y) {
      std::vector<uint8_t> row(rowBytes);
      // Palette rows are all index 0; otherwise byte i is taken as channel i % channels of pixel i
      // / channels.
      for (size_t i = 0; i < rowBytes; ++i)
        row[i] = encoding.colourType == PNG_COLOR_TYPE_PALETTE
                     ? 0
                     : Sample(static_cast<int>(i) / channels, y, static_cast<int>(i) % channels);
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// The load from the memory stream finishes before the stream is closed, and the decoded bitmap
// goes into the returned handle.
ImageHandle DecodeWithFreeImage(const std::string& png) {
  FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                          static_cast<DWORD>(png.size()));
  ImageHandle image(FreeImage_LoadFromMemory(FIF_PNG, memory, PNG_DEFAULT));
  FreeImage_CloseMemory(memory);
  return image;
}

// An ASSERT failure here ends only this helper, not the calling test.
void ExpectSameBitmap(const ImageHandle& ours, const ImageHandle& reference) {
  ASSERT_TRUE(ours);
  ASSERT_TRUE(reference);
  ASSERT_EQ(ours.width(), reference.width());
  ASSERT_EQ(ours.height(), reference.height());
  ASSERT_EQ(ours.bpp(), reference.bpp());
  EXPECT_EQ(FreeImage_GetColorType(ours.get()), FreeImage_GetColorType(reference.get()));
  EXPECT_EQ(FreeImage_GetDotsPerMeterX(ours.get()), FreeImage_GetDotsPerMeterX(reference.get()));
  EXPECT_EQ(FreeImage_GetDotsPerMeterY(ours.get()), FreeImage_GetDotsPerMeterY(reference.get()));
  // Only the pixel bytes of each row are compared, not FreeImage's padding to 4 bytes: 37 x 32 / 8
  // = 148 bytes for RGBA.
  const unsigned rowBytes = ours.width() * ours.bpp() / 8;
  for (unsigned y = 0; y < ours.height(); ++y)
    ASSERT_EQ(0, std::memcmp(FreeImage_GetScanLine(ours.get(), static_cast<int>(y)),
                             FreeImage_GetScanLine(reference.get(), static_cast<int>(y)), rowBytes))
        << "row " << y;
}

TEST(PngEntryTest, DecodesAsFreeImageDoesForEveryFilterAndLayout) {
  struct Case {
    const char* name;
    Encoding encoding;
  };
  const Case cases[] = {
      {"RGBA, filter chosen per row", {}},
      {"RGBA, none", {.filters = PNG_FILTER_NONE}},
      {"RGBA, sub", {.filters = PNG_FILTER_SUB}},
      {"RGBA, up", {.filters = PNG_FILTER_UP}},
      {"RGBA, average", {.filters = PNG_FILTER_AVG}},
      {"RGBA, paeth", {.filters = PNG_FILTER_PAETH}},
      {"RGB, paeth", {.colourType = PNG_COLOR_TYPE_RGB, .filters = PNG_FILTER_PAETH}},
      {"RGB, average", {.colourType = PNG_COLOR_TYPE_RGB, .filters = PNG_FILTER_AVG}},
      {"RGB, sub", {.colourType = PNG_COLOR_TYPE_RGB, .filters = PNG_FILTER_SUB}},
      {"one pixel", {.width = 1, .height = 1}},
      {"one pixel wide, paeth", {.width = 1, .height = 6, .filters = PNG_FILTER_PAETH}},
      {"256 pixels, with a resolution", {.width = 256, .height = 256, .resolution = true}},
      {"with its significant bits", {.significantBits = true}},
      {"data in IDAT chunks of 64 bytes", {.idatBytes = 64}},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message raised inside this loop body.
    SCOPED_TRACE(c.name);
    const std::string png = EncodePng(c.encoding);
    ExpectSameBitmap(DecodeCommonPng(png), DecodeWithFreeImage(png));
  }
}

TEST(PngEntryTest, LeavesEverythingElseToFreeImage) {
  // Flips the lowest bit of the byte `fromEnd` places from the end of a copy.
  const auto withByteFlipped = [](std::string png, size_t fromEnd) {
    png[png.size() - fromEnd] ^= 0x01;
    return png;
  };
  const std::string plain = EncodePng({});
  struct Case {
    const char* name;
    std::string png;
  };
  // The file ends with the 12-byte IEND chunk (length, type, CRC, no data), so byte 13 from the
  // end is the last CRC byte of the final IDAT chunk, and dropping 12 bytes removes IEND exactly.
  const Case cases[] = {
      {"interlaced", EncodePng({.interlace = PNG_INTERLACE_ADAM7})},
      {"with a gamma", EncodePng({.gamma = true})},
      {"a palette", EncodePng({.colourType = PNG_COLOR_TYPE_PALETTE, .bitDepth = 1})},
      {"grey", EncodePng({.colourType = PNG_COLOR_TYPE_GRAY})},
      {"16 bits per sample", EncodePng({.bitDepth = 16})},
      {"a wrong checksum in the image data", withByteFlipped(plain, 13)},
      {"cut before its end chunk", plain.substr(0, plain.size() - 12)},
      {"not a PNG", "GIF89a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(DecodeCommonPng(c.png));
  }
}

}  // namespace
}  // namespace tolvane
