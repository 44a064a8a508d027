#include "engine/writers/icon_container_writer.h"

#include <string_view>

#include "engine/core/library_messages.h"
#include "platform/byte_order.h"

namespace tolvane {
namespace {

constexpr unsigned kMaxSide = 256;
constexpr size_t kBmpFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kBitFieldBytes = 12;
constexpr uint32_t kBitFields = 3;
constexpr size_t kDirectoryBytes = 6 + 16;  // header and the one entry

// Bytes of one AND mask row: a bit a pixel, padded to whole 32-bit words.
size_t MaskRowBytes(unsigned width) { return (static_cast<size_t>(width) + 31) / 32 * 4; }

// True where FreeImage's icon writer sets the AND mask: every pixel that is not fully
// opaque, by its alpha or by its palette entry's transparency.
bool IsMasked(FIBITMAP* bitmap, unsigned x, unsigned scanLine) {
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  if (bpp == 32)
    return FreeImage_GetScanLine(bitmap, static_cast<int>(scanLine))[x * 4 + FI_RGBA_ALPHA] != 255;
  if (bpp > 8 || !FreeImage_IsTransparent(bitmap)) return false;
  BYTE index = 0;
  FreeImage_GetPixelIndex(bitmap, x, scanLine, &index);
  const BYTE* table = FreeImage_GetTransparencyTable(bitmap);
  return table && index < FreeImage_GetTransparencyCount(bitmap) && table[index] != 255;
}

void AppendMask(FIBITMAP* bitmap, EncodedBytes& entry) {
  const unsigned width = FreeImage_GetWidth(bitmap);
  const unsigned height = FreeImage_GetHeight(bitmap);
  const size_t rowBytes = MaskRowBytes(width);
  for (unsigned scanLine = 0; scanLine < height; ++scanLine) {  // bottom-up, as the pixels
    const size_t rowAt = entry.size();
    entry.resize(rowAt + rowBytes, 0);
    for (unsigned x = 0; x < width; ++x)
      if (IsMasked(bitmap, x, scanLine))
        entry[rowAt + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  }
}

// The image in a layout every icon reader takes: plain bitmaps of 1, 4, 8, 24 or 32 bits,
// or 16 bits in the 5-5-5 layout.
ImageHandle IconLayout(FIBITMAP* image) {
  const unsigned bpp = FreeImage_GetBPP(image);
  if (FreeImage_GetImageType(image) != FIT_BITMAP) return ImageHandle(FreeImage_ConvertTo32Bits(image));
  if (bpp == 16 && FreeImage_GetGreenMask(image) != FI16_555_GREEN_MASK)
    return ImageHandle(FreeImage_ConvertTo16Bits555(image));
  return ImageHandle(FreeImage_Clone(image));
}

}  // namespace

Checked<EncodedBytes> IconContainerOf(FIBITMAP* image) {
  const unsigned width = image ? FreeImage_GetWidth(image) : 0;
  const unsigned height = image ? FreeImage_GetHeight(image) : 0;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return Refusal{"icons hold images of 1 to 256 pixels a side, not " + std::to_string(width) +
                   "x" + std::to_string(height)};
  const ImageHandle bitmap = IconLayout(image);
  std::optional<EncodedBytes> bmp;
  if (bitmap) bmp = EncodeWithFreeImage(FIF_BMP, bitmap.get(), 0);
  if (!bmp || bmp->size() < kBmpFileHeaderBytes + kInfoHeaderBytes)
    return Refusal{"FreeImage cannot encode the image as a bitmap"};
  // The entry: the BMP encoding after its file header. A 16-bit image in the 5-5-5
  // layout needs no bit fields, which icon readers do not all take.
  EncodedBytes entry(bmp->begin() + kBmpFileHeaderBytes, bmp->end());
  const std::string_view header(reinterpret_cast<const char*>(entry.data()), kInfoHeaderBytes);
  const uint16_t bpp = ReadU16(header, 14);
  if (bpp == 16 && ReadU32(header, 16) == kBitFields) {
    entry.erase(entry.begin() + kInfoHeaderBytes, entry.begin() + kInfoHeaderBytes + kBitFieldBytes);
    PutU32(entry, 16, 0);
  }
  PutU32(entry, 8, 2 * height);  // the image rows and the mask rows
  AppendMask(bitmap.get(), entry);

  std::string directory;
  AppendU16(directory, 0);  // reserved
  AppendU16(directory, 1);  // icon
  AppendU16(directory, 1);  // one image
  directory.push_back(static_cast<char>(width == kMaxSide ? 0 : width));
  directory.push_back(static_cast<char>(height == kMaxSide ? 0 : height));
  directory.push_back(static_cast<char>(bpp < 8 ? 1 << bpp : 0));  // colours
  directory.push_back(0);                                           // reserved
  AppendU16(directory, 1);                                          // planes
  AppendU16(directory, bpp);
  AppendU32(directory, static_cast<uint32_t>(entry.size()));
  AppendU32(directory, static_cast<uint32_t>(kDirectoryBytes));
  EncodedBytes file(directory.begin(), directory.end());
  file.insert(file.end(), entry.begin(), entry.end());
  return file;
}

Outcome WriteIcon(const ImageHandle& image, int saveFlags, std::FILE* out) {
  if (!image) return Refusal{"no image to write"};
  if (image.bpp() != 16) {
    std::optional<EncodedBytes> encoded;
    {
      // FreeImage's refusal of a size is no news when the container below holds it.
      const LibraryMessageCapture attempt;
      encoded = EncodeWithFreeImage(FIF_ICO, image.get(), saveFlags);
    }
    if (encoded) return WriteEncodedBytes(out, *encoded);
  }
  const Checked<EncodedBytes> container = IconContainerOf(image.get());
  if (!container) return container.refusal();
  return WriteEncodedBytes(out, *container);
}

}  // namespace tolvane
