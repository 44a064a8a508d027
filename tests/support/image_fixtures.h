// Small FreeImage bitmaps for tests: made at a given size and depth, read and written
// pixel by pixel with y counted from the top row.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/core/image_handle.h"

namespace tolvane::testing {

struct Rgba {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

void PrintTo(const Rgba& color, std::ostream* out);

// Pixels as a reader gave them back, 8 bits a channel.
struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<Rgba> pixels;  // top row first

  Rgba At(unsigned x, unsigned y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};

// A bitmap of `width` × `height` pixels, all `fill`. 1, 4 and 8 bits get a greyscale
// palette running from black to white and each pixel the entry nearest `fill`; 16 bits
// use the 5-5-5 layout; 24 and 32 bits hold `fill` exactly (alpha only at 32 bits).
ImageHandle MakeImage(unsigned width, unsigned height, unsigned bpp, Rgba fill = kBlack);

// A 16-bit bitmap in 5-6-5 layout.
ImageHandle MakeImage565(unsigned width, unsigned height, Rgba fill = kBlack);

// Writes one pixel; palettised bitmaps get the palette entry nearest `color`.
void SetPixel(FIBITMAP* bitmap, unsigned x, unsigned y, Rgba color);

// Reads one pixel, resolving palettes; alpha is 255 below 32 bits.
Rgba GetPixel(FIBITMAP* bitmap, unsigned x, unsigned y);

// A copy of the bitmap, owned by the returned handle.
ImageHandle CloneImage(const ImageHandle& image);

// True when both bitmaps have the same size, depth and bits in every row.
bool SamePixels(FIBITMAP* a, FIBITMAP* b);

}  // namespace tolvane::testing
