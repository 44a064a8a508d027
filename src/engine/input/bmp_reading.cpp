/*
 * Puts right bitmap files that FreeImage mishandles: one function rewrites the raw bytes before
 * decoding, the other adjusts the decoded bitmap afterwards.
 */
#include "engine/input/bmp_reading.h"

#include "platform/byte_order.h"

namespace tolvane {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

bool IsLongWindowsHeader(uint32_t size) {
  return size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

bool ShortenBmpInfoHeader(std::string& file) {
  // The header size sits just after the 14-byte file header, so 18 bytes are needed to read it.
  if (file.size() < kFileHeaderBytes + 4 || file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t headerBytes = ReadU32(file, kFileHeaderBytes);
  // Every accepted size is at least 52, so a file holding the whole header also holds the
  // compression field and the 12 mask bytes after the first 40.
  if (!IsLongWindowsHeader(headerBytes) || file.size() < kFileHeaderBytes + headerBytes)
    return false;
  const uint32_t pixelOffset = ReadU32(file, 10);
  if (pixelOffset < kFileHeaderBytes + headerBytes || pixelOffset > file.size()) return false;

  const size_t header = kFileHeaderBytes;
  const uint32_t compression = ReadU32(file, header + 16);
  const bool bitFields = compression == kBitFields || compression == kAlphaBitFields;
  std::string shortened = file.substr(0, header + kInfoHeaderBytes);
  PutU32(shortened, header, kInfoHeaderBytes);
  if (bitFields) {
    // Alpha bit fields (6) become plain bit fields, so the alpha mask is dropped.
    PutU32(shortened, header + 16, kBitFields);
    shortened.append(file, header + kInfoHeaderBytes, 12);  // red, green, blue masks
  }
  // With a 124-byte header and bit fields the copy holds 66 bytes, so 72 are removed; the earlier
  // pixel-offset check keeps the new offset from underflowing.
  const size_t removed = header + headerBytes - shortened.size();
  shortened.append(file, header + headerBytes, std::string::npos);
  PutU32(shortened, 2, static_cast<uint32_t>(shortened.size()));
  PutU32(shortened, 10, static_cast<uint32_t>(pixelOffset - removed));
  file = std::move(shortened);
  return true;
}

void MakeUnusedAlphaOpaque(FIBITMAP* bitmap) {
  if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || FreeImage_GetBPP(bitmap) != 32) return;
  const unsigned width = FreeImage_GetWidth(bitmap);
  const unsigned height = FreeImage_GetHeight(bitmap);
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* pixel = FreeImage_GetScanLine(bitmap, y);
    for (unsigned x = 0; x < width; ++x, pixel += 4)
      if (pixel[FI_RGBA_ALPHA] != 0) return;
  }
  for (unsigned y = 0; y < height; ++y) {
    BYTE* pixel = FreeImage_GetScanLine(bitmap, y);
    for (unsigned x = 0; x < width; ++x, pixel += 4) pixel[FI_RGBA_ALPHA] = 0xFF;
  }
}

}  // namespace tolvane
