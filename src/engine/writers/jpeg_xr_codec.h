// JPEG XR encoding through jxrlib, behind an interface that names no jxrlib or
// FreeImage type. The two libraries cannot meet in one translation unit: FreeImage.h
// defines _WINDOWS_, which makes jxrlib's GUID 24 bytes instead of the 16 its shared
// library was built with, so every pixel-format GUID handed over is misread. (That is
// why Debian's FreeImage cannot write JPEG XR.)
#pragma once

#include "engine/core/checked.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

// The jxrlib pixel formats this program writes. Samples are in native byte order, rows
// padded to whole 32-bit words.
enum class JpegXrPixelFormat : uint8_t {
  BlackWhite,    // 1 bit, 0 black, leftmost pixel in the top bit
  Gray8,
  Gray16,
  GrayFloat32,
  Rgb555,        // 16 bits, blue in the low bits
  Rgb565,
  Bgr24,
  Bgra32,
  Rgb48,         // 16 bits a channel
  Rgba64,
  RgbFloat96,
  RgbaFloat128,
};

struct JpegXrRaster {
  JpegXrPixelFormat format = JpegXrPixelFormat::Bgr24;
  unsigned width = 0;
  unsigned height = 0;
  size_t stride = 0;          // bytes from one row to the next
  std::vector<uint8_t> rows;  // top row first
  float dotsPerInchX = 72.0f;
  float dotsPerInchY = 72.0f;

  const uint8_t* Row(unsigned y) const { return rows.data() + y * stride; }
};

// Bits of one pixel of a format.
unsigned BitsPerPixel(JpegXrPixelFormat format);

// Bytes of one padded row.
size_t StrideFor(JpegXrPixelFormat format, unsigned width);

// What FreeImage's JXR save flags ask for: the quality in the low seven bits, where 0
// stands for FreeImage's default of 80 and 100 (`JXR_LOSSLESS`) for lossless coding,
// and `JXR_PROGRESSIVE` (0x2000) for a progressive bit stream.
struct JpegXrQuality {
  int quality = 100;  // 1 to 100
  bool progressive = false;
  bool lossless() const { return quality >= 100; }
};

JpegXrQuality JpegXrQualityFromFlags(int saveFlags);

// The raster encoded as a JPEG XR file. Alpha is always coded losslessly, as a
// separate plane. jxrlib's reason when it fails.
Checked<std::vector<uint8_t>> EncodeJpegXr(const JpegXrRaster& raster, const JpegXrQuality& quality);

}  // namespace tolvane
