/*
 * Makes and inspects small FreeImage bitmaps for tests, with y counted from the top row. MakeImage
 * allocates at the given depth, gives indexed depths a grey ramp palette and fills every pixel
 * through SetPixel. SetPixel and GetPixel flip y with FromTop, map colours to palette indices or
 * read them back, and SamePixels compares two bitmaps row by row.
 */
#include "support/image_fixtures.h"

#include <cstring>
#include <limits>

namespace tolvane::testing {
namespace {

// Squared distance over red, green and blue; alpha is ignored.
int Distance(const RGBQUAD& entry, Rgba color) {
  const int red = entry.rgbRed - color.red;
  const int green = entry.rgbGreen - color.green;
  const int blue = entry.rgbBlue - color.blue;
  return red * red + green * green + blue * blue;
}

// Searches the bitmap's own palette; the first of equally near entries wins.
BYTE NearestIndex(FIBITMAP* bitmap, Rgba color) {
  const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  const unsigned count = FreeImage_GetColorsUsed(bitmap);
  BYTE best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (unsigned i = 0; i < count; ++i) {
    const int distance = Distance(palette[i], color);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<BYTE>(i);
    }
  }
  return best;
}

void Fill(FIBITMAP* bitmap, Rgba color) {
  for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
    for (unsigned x = 0; x < FreeImage_GetWidth(bitmap); ++x) SetPixel(bitmap, x, y, color);
  }
}

// The channel masks passed to FreeImage_Allocate decide whether the bitmap is 5-6-5 or 5-5-5; an
// allocation that fails returns an empty handle unfilled.
ImageHandle MakeImage16(unsigned width, unsigned height, Rgba fill, bool rgb565) {
  ImageHandle image(FreeImage_Allocate(
      static_cast<int>(width), static_cast<int>(height), 16,
      rgb565 ? FI16_565_RED_MASK : FI16_555_RED_MASK,
      rgb565 ? FI16_565_GREEN_MASK : FI16_555_GREEN_MASK,
      rgb565 ? FI16_565_BLUE_MASK : FI16_555_BLUE_MASK));
  if (image) Fill(image.get(), fill);
  return image;
}

unsigned FromTop(FIBITMAP* bitmap, unsigned y) { return FreeImage_GetHeight(bitmap) - 1 - y; }

}  // namespace

// Lets test output print colours; int{} makes each channel print as a number rather than a
// character.
void PrintTo(const Rgba& color, std::ostream* out) {
  *out << "rgba(" << int{color.red} << ", " << int{color.green} << ", " << int{color.blue}
       << ", " << int{color.alpha} << ")";
}

ImageHandle MakeImage(unsigned width, unsigned height, unsigned bpp, Rgba fill) {
  if (bpp == 16) return MakeImage16(width, height, fill, false);
  ImageHandle image(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height),
                                       static_cast<int>(bpp)));
  if (!image) return image;
  // Colours used is 2, 16 or 256 here, and entry i gets grey level i * 255 / (count - 1), so the
  // palette runs from black to white.
  if (bpp <= 8) {
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    const unsigned count = FreeImage_GetColorsUsed(image.get());
    for (unsigned i = 0; i < count; ++i) {
      const auto level = static_cast<BYTE>(i * 255 / (count - 1));
      palette[i] = RGBQUAD{};
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = level;
    }
  }
  Fill(image.get(), fill);
  return image;
}

ImageHandle MakeImage565(unsigned width, unsigned height, Rgba fill) {
  return MakeImage16(width, height, fill, true);
}

void SetPixel(FIBITMAP* bitmap, unsigned x, unsigned y, Rgba color) {
  y = FromTop(bitmap, y);
  if (FreeImage_GetBPP(bitmap) <= 8) {
    BYTE index = NearestIndex(bitmap, color);
    FreeImage_SetPixelIndex(bitmap, x, y, &index);
    return;
  }
  RGBQUAD value{};
  value.rgbRed = color.red;
  value.rgbGreen = color.green;
  value.rgbBlue = color.blue;
  value.rgbReserved = color.alpha;
  FreeImage_SetPixelColor(bitmap, x, y, &value);
}

Rgba GetPixel(FIBITMAP* bitmap, unsigned x, unsigned y) {
  y = FromTop(bitmap, y);
  RGBQUAD value{};
  if (FreeImage_GetBPP(bitmap) <= 8) {
    BYTE index = 0;
    FreeImage_GetPixelIndex(bitmap, x, y, &index);
    value = FreeImage_GetPalette(bitmap)[index];
  } else {
    FreeImage_GetPixelColor(bitmap, x, y, &value);
  }
  // Below 32 bits FreeImage's reserved byte carries no alpha, so the pixel is reported opaque.
  const uint8_t alpha = FreeImage_GetBPP(bitmap) == 32 ? value.rgbReserved : 255;
  return {value.rgbRed, value.rgbGreen, value.rgbBlue, alpha};
}

ImageHandle CloneImage(const ImageHandle& image) {
  return ImageHandle(FreeImage_Clone(image.get()));
}

bool SamePixels(FIBITMAP* a, FIBITMAP* b) {
  if (FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
      FreeImage_GetHeight(a) != FreeImage_GetHeight(b) || FreeImage_GetBPP(a) != FreeImage_GetBPP(b)) {
    return false;
  }
  // Width, height and depth already match, so one row's byte count from the first bitmap serves
  // both.
  const unsigned rowBytes = FreeImage_GetLine(a);
  for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
    if (std::memcmp(FreeImage_GetScanLine(a, static_cast<int>(y)),
                    FreeImage_GetScanLine(b, static_cast<int>(y)), rowBytes) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace tolvane::testing
