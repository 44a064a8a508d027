// Writes icon files entry by entry for tests: well-formed ones, and broken ones by
// overriding any header field, the directory, or where the bytes end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/image_fixtures.h"

namespace tolvane::testing {

// A bitmap entry. Pixels and mask are given top row first.
struct BitmapEntrySpec {
  int width = 16;
  int height = 16;
  int bpp = 32;
  // The colour of a pixel; indexed depths store the palette entry nearest to it.
  std::function<Rgba(int x, int y)> pixel = [](int, int) { return Rgba{255, 0, 0, 255}; };
  // True where the AND mask marks a pixel transparent.
  std::function<bool(int x, int y)> masked = [](int, int) { return false; };
  // Colour table of indexed depths (a grey ramp when empty), stored as given.
  std::vector<Rgba> palette{};
  // Header fields as written, to break them.
  std::optional<int32_t> headerBytes{}, headerWidth{}, headerHeight{}, compression{}, coloursUsed{};
  std::optional<uint16_t> headerBpp{};
  // Extra bytes between the 40-byte header and the colour table (a larger header).
  size_t headerPadding = 0;
  // 16 bits in the 5-6-5 layout, stated by bit fields after the header (compression 3),
  // instead of plain 5-5-5.
  bool rgb565 = false;
  bool omitMask = false;
};

std::string BitmapEntryData(const BitmapEntrySpec& bitmap);

// A BMP file of `image` (the mask fields unused) whose info header takes `headerBytes`:
// 40, or 108 and 124 for the v4 and v5 layouts, which declare 32-bit pixels as bit
// fields with the usual red, green and blue masks and `alphaMask`.
std::string BmpFileBytes(BitmapEntrySpec image, int headerBytes = 40,
                         uint32_t alphaMask = 0xFF000000);

// A PNG entry: the image encoded by FreeImage as 32-bit PNG.
std::string PngEntryData(const ImageHandle& image);

struct IconEntry {
  std::string data;
  int width = 16;  // directory fields
  int height = 16;
  int bpp = 32;
  std::optional<uint32_t> declaredBytes{};  // default: the data's size
  std::optional<uint32_t> offset{};       // default: where the data is placed
  // A cursor's hot spot, written where an icon's directory holds planes and depth.
  uint16_t hotSpotX = 0;
  uint16_t hotSpotY = 0;
};

inline constexpr uint16_t kIconType = 1;
inline constexpr uint16_t kCursorType = 2;

struct IconSpec {
  std::vector<IconEntry> entries{};
  uint16_t reserved = 0;
  uint16_t type = kIconType;  // kCursorType writes each entry's hot spot
  std::optional<uint16_t> count{};// default: the number of entries
  std::optional<size_t> truncateTo{};
};

std::string IconBytes(const IconSpec& layout);

// A well-formed icon with one bitmap entry per entry.
std::string IconOf(const std::vector<BitmapEntrySpec>& images);

// The same as a cursor, every image with the hot spot (`hotSpotX`, `hotSpotY`), which
// may lie outside the image.
std::string CursorOf(const std::vector<BitmapEntrySpec>& images, uint16_t hotSpotX = 0,
                     uint16_t hotSpotY = 0);

// An icon of `count` directory entries that all point at the bytes of one entry.
std::string IconSharingOneEntry(const std::string& data, int count, int side, int bpp);

// The palette index a test pixel gets at an indexed depth.
uint8_t NearestIndex(const std::vector<Rgba>& palette, Rgba color);
std::vector<Rgba> GreyPalette(int bpp);

}  // namespace tolvane::testing
