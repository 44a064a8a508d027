/*
 * Copies a drawing surface into a new 32-bit FreeImage bitmap. Rows are read top-down and written
 * bottom-up, and each row's bytes are taken to be blue-green-red-alpha. Red and blue are swapped
 * only where FreeImage's layout differs from that order.
 */
#include "engine/steps/surface_bitmap.h"

#include <cstdint>
#include <span>
#include <utility>

namespace tolvane {

ImageHandle BitmapFromSurface(const DrawingSurface& surface) {
  const int width = surface.Width();
  const int height = surface.Height();
  ImageHandle bitmap(FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                        FI_RGBA_BLUE_MASK));
  // A failed allocation returns the empty handle as it is.
  if (!bitmap) return bitmap;
  // At four bytes a pixel, a row needs no padding, so the span covers exactly one scan line.
  const auto rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // FreeImage keeps its rows bottom-up.
    BYTE* line = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
    std::span<uint8_t> row(line, rowBytes);
    surface.ReadRow(y, row);
    // This is decided at compile time; with the blue-green-red-alpha layout the loop is not
    // compiled at all.
    if constexpr (FI_RGBA_RED != 2 || FI_RGBA_BLUE != 0) {
      for (size_t x = 0; x < rowBytes; x += 4) std::swap(row[x], row[x + 2]);
    }
  }
  return bitmap;
}

}  // namespace tolvane
