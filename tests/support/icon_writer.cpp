/*
 * Builds the bytes of icon, cursor and BMP files for tests, both well-formed ones and ones with
 * chosen header or directory fields changed. BitmapEntryData turns one BitmapEntrySpec into a DIB:
 * a 40-byte info header plus padding, optional 5-6-5 masks, a colour table, pixel rows bottom-up,
 * then the AND mask. BmpFileBytes puts such an entry, without a mask, behind a 14-byte BMP file
 * header. IconBytes lays out an IconSpec as a 6-byte header, one 16-byte directory record per
 * entry and then every entry's bytes in order. IconOf, CursorOf and IconSharingOneEntry build
 * IconSpecs for it.
 */
#include "support/icon_writer.h"

#include <cstdlib>

#include "platform/byte_order.h"

namespace tolvane::testing {
namespace {

// Bytes in one DIB row, padded up to a multiple of 4; for example width 3 at 24 bits is 72 bits,
// (72 + 31) / 32 = 3 words, so 12 bytes.
size_t RowBytes(int width, int bpp) { return (static_cast<size_t>(width) * bpp + 31) / 32 * 4; }

// Packs a pixel of fewer than 8 bits most significant bits first by ORing it in, so the row must
// start zeroed; at 4 bits, x = 2 lands in the high nibble of byte 1 (shift 4) and x = 3 in its low
// nibble (shift 0).
void SetBits(std::string& row, int x, int bpp, uint32_t value) {
  const size_t bit = static_cast<size_t>(x) * bpp;
  const int shift = 8 - bpp - static_cast<int>(bit % 8);
  row[bit / 8] = static_cast<char>(static_cast<uint8_t>(row[bit / 8]) | (value << shift));
}

}  // namespace

// A ramp of 2^bpp greys from black to white; at 4 bits the 16 levels are i * 255 / 15, steps of
// 17.
std::vector<Rgba> GreyPalette(int bpp) {
  const int entries = 1 << bpp;
  std::vector<Rgba> palette;
  for (int i = 0; i < entries; ++i) {
    const auto level = static_cast<uint8_t>(entries == 1 ? 0 : i * 255 / (entries - 1));
    palette.push_back({level, level, level, 255});
  }
  return palette;
}

// Sums the absolute red, green and blue differences and ignores alpha; the strict comparison keeps
// the first entry on a tie. With the 1-bit grey ramp, pure red is 255 from black and 510 from
// white, so it gets index 0.
uint8_t NearestIndex(const std::vector<Rgba>& palette, Rgba color) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int distance = std::abs(palette[i].red - color.red) +
                         std::abs(palette[i].green - color.green) +
                         std::abs(palette[i].blue - color.blue);
    if (distance < bestDistance) best = static_cast<int>(i), bestDistance = distance;
  }
  return static_cast<uint8_t>(best);
}

// Depths above 8 bits get no colour table; 8 bits and below use the given palette, or the grey
// ramp when it is empty.
std::string BitmapEntryData(const BitmapEntrySpec& entry) {
  const std::vector<Rgba> palette =
      entry.bpp <= 8 ? (entry.palette.empty() ? GreyPalette(entry.bpp) : entry.palette)
                    : std::vector<Rgba>{};
  std::string data;
  AppendU32(data, static_cast<uint32_t>(entry.headerBytes.value_or(40 + static_cast<int32_t>(entry.headerPadding))));
  AppendU32(data, static_cast<uint32_t>(entry.headerWidth.value_or(entry.width)));
  // An icon entry's header height counts the colour rows and the mask rows, hence twice the
  // height.
  AppendU32(data, static_cast<uint32_t>(entry.headerHeight.value_or(entry.height * 2)));
  AppendU16(data, 1);
  AppendU16(data, entry.headerBpp.value_or(static_cast<uint16_t>(entry.bpp)));
  constexpr uint32_t kBitFields = 3;
  AppendU32(data, static_cast<uint32_t>(entry.compression.value_or(entry.rgb565 ? kBitFields : 0)));
  AppendU32(data, 0);  // image size
  // The resolution fields, left zero.
  AppendU32(data, 0);
  AppendU32(data, 0);
  AppendU32(data, static_cast<uint32_t>(entry.coloursUsed.value_or(0)));
  // Important colours, left zero.
  AppendU32(data, 0);
  data.append(entry.headerPadding, '\0');
  // The three masks follow the header and any padding, so they lie where compression 3 puts them.
  if (entry.rgb565)
    for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) AppendU32(data, mask);
  // Each colour-table entry is stored as blue, green, red and a zero byte.
  for (const Rgba& entry : palette) {
    data.push_back(static_cast<char>(entry.blue));
    data.push_back(static_cast<char>(entry.green));
    data.push_back(static_cast<char>(entry.red));
    data.push_back(0);
  }
  // Rows are written bottom row first, because the spec's pixel and mask functions count y from
  // the top.
  for (int row = entry.height - 1; row >= 0; --row) {
    std::string bits(RowBytes(entry.width, entry.bpp), '\0');
    for (int x = 0; x < entry.width; ++x) {
      const Rgba c = entry.pixel(x, row);
      switch (entry.bpp) {
        case 32:
          bits[x * 4] = static_cast<char>(c.blue), bits[x * 4 + 1] = static_cast<char>(c.green);
          bits[x * 4 + 2] = static_cast<char>(c.red), bits[x * 4 + 3] = static_cast<char>(c.alpha);
          break;
        case 24:
          bits[x * 3] = static_cast<char>(c.blue), bits[x * 3 + 1] = static_cast<char>(c.green);
          bits[x * 3 + 2] = static_cast<char>(c.red);
          break;
        case 16: {
          // Both layouts keep the top bits of each channel and are stored low byte first; pure red
          // gives 31 << 11 = 0xF800 in 5-6-5 and 31 << 10 = 0x7C00 in 5-5-5.
          const uint32_t v = entry.rgb565 ? (c.red >> 3) << 11 | (c.green >> 2) << 5 | (c.blue >> 3)
                                          : (c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3);
          bits[x * 2] = static_cast<char>(v & 0xFF), bits[x * 2 + 1] = static_cast<char>(v >> 8);
          break;
        }
        default:
          SetBits(bits, x, entry.bpp, NearestIndex(palette, c));
      }
    }
    data += bits;
  }
  // The AND mask has one bit per pixel in rows padded to 4 bytes, also bottom-up; a set bit marks
  // a transparent pixel.
  if (!entry.omitMask) {
    for (int row = entry.height - 1; row >= 0; --row) {
      std::string bits(RowBytes(entry.width, 1), '\0');
      for (int x = 0; x < entry.width; ++x)
        if (entry.masked(x, row)) SetBits(bits, x, 1, 1);
      data += bits;
    }
  }
  return data;
}

std::string BmpFileBytes(BitmapEntrySpec image, int headerBytes, uint32_t alphaMask) {
  constexpr size_t kFileHeader = 14;
  // A plain BMP has no mask and gives the real height, so the icon entry's doubled height and mask
  // rows are dropped.
  image.omitMask = true;
  image.headerHeight = image.height;
  image.headerPadding = static_cast<size_t>(headerBytes) - 40;
  const bool bitFields = headerBytes > 40 && image.bpp == 32;
  if (bitFields) image.compression = 3;
  std::string data = BitmapEntryData(image);
  // The masks overwrite the first 16 padding bytes right after the 40-byte header, where the v4
  // and v5 layouts keep them.
  if (bitFields) {
    const uint32_t masks[] = {0x00FF0000, 0x0000FF00, 0x000000FF, alphaMask};
    for (size_t i = 0; i < 4; ++i) PutU32(data, 40 + 4 * i, masks[i]);
  }
  const size_t paletteEntries =
      image.bpp > 8 ? 0 : image.palette.empty() ? size_t{1} << image.bpp : image.palette.size();
  std::string file = "BM";
  AppendU32(file, static_cast<uint32_t>(kFileHeader + data.size()));
  AppendU32(file, 0);
  // The pixel offset skips the file header, the whole info header and 4 bytes per colour-table
  // entry.
  AppendU32(file, static_cast<uint32_t>(kFileHeader + static_cast<size_t>(headerBytes) + 4 * paletteEntries));
  return file + data;
}

std::string PngEntryData(const ImageHandle& image) {
  FIMEMORY* stream = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(FIF_PNG, image.get(), stream, PNG_Z_BEST_SPEED);
  BYTE* bytes = nullptr;
  DWORD size = 0;
  // The acquired pointer belongs to the memory stream, so the bytes are copied out before the
  // stream is closed.
  FreeImage_AcquireMemory(stream, &bytes, &size);
  std::string data(reinterpret_cast<const char*>(bytes), size);
  FreeImage_CloseMemory(stream);
  return data;
}

std::string IconBytes(const IconSpec& layout) {
  std::string file;
  AppendU16(file, layout.reserved);
  AppendU16(file, layout.type);
  AppendU16(file, layout.count.value_or(static_cast<uint16_t>(layout.entries.size())));
  // Data starts after the 6-byte header and the directory; each entry's default offset is this
  // running position.
  size_t at = 6 + 16 * layout.entries.size();
  for (const IconEntry& entry : layout.entries) {
    // Only the low byte of each size goes into the directory, so a side of 256 is written as 0.
    file.push_back(static_cast<char>(entry.width & 0xFF));
    file.push_back(static_cast<char>(entry.height & 0xFF));
    file.push_back(0);
    file.push_back(0);
    // Icons store planes (1) and depth here; cursors store the hot spot in the same two fields.
    AppendU16(file, layout.type == kCursorType ? entry.hotSpotX : 1);
    AppendU16(file, layout.type == kCursorType ? entry.hotSpotY : static_cast<uint32_t>(entry.bpp));
    AppendU32(file, entry.declaredBytes.value_or(static_cast<uint32_t>(entry.data.size())));
    AppendU32(file, entry.offset.value_or(static_cast<uint32_t>(at)));
    at += entry.data.size();
  }
  for (const IconEntry& entry : layout.entries) file += entry.data;
  // Cuts the finished file short to test readers on truncated input; a limit past the end leaves
  // it whole.
  if (layout.truncateTo) file.resize(std::min(file.size(), *layout.truncateTo));
  return file;
}

namespace {

IconSpec LayoutOf(const std::vector<BitmapEntrySpec>& images) {
  IconSpec layout;
  for (const BitmapEntrySpec& image : images)
    layout.entries.push_back({BitmapEntryData(image), image.width, image.height, image.bpp});
  return layout;
}

}  // namespace

std::string IconOf(const std::vector<BitmapEntrySpec>& images) {
  return IconBytes(LayoutOf(images));
}

std::string CursorOf(const std::vector<BitmapEntrySpec>& images, uint16_t hotSpotX,
                     uint16_t hotSpotY) {
  IconSpec layout = LayoutOf(images);
  layout.type = kCursorType;
  for (IconEntry& entry : layout.entries) {
    entry.hotSpotX = hotSpotX;
    entry.hotSpotY = hotSpotY;
  }
  return IconBytes(layout);
}

// The first entry carries the bytes at the first data offset; the others are empty but declare the
// same size and offset. With count 3 every record points at 6 + 16 * 3 = 54, which is also where
// the empty entries leave the first entry's data.
std::string IconSharingOneEntry(const std::string& data, int count, int side, int bpp) {
  IconSpec layout;
  const auto offset = static_cast<uint32_t>(6 + 16 * count);
  layout.entries.push_back({data, side, side, bpp});
  for (int i = 1; i < count; ++i)
    layout.entries.push_back({"", side, side, bpp, static_cast<uint32_t>(data.size()), offset});
  return IconBytes(layout);
}

}  // namespace tolvane::testing
