/*
 * Builds test colours from pixel coordinates and fills new images with them; the ColourAt
 * callables made by PatternWithAlpha, or PatternWithThreeAlphas itself, go to Patterned, which
 * calls one per pixel.
 */
#include "support/pattern_images.h"

namespace tolvane::testing {

Rgba PatternColour(unsigned x, unsigned y) {
  // Each channel mixes x and y with its own factors and wraps modulo 256 through the cast: (1, 0)
  // gives {37, 5, 242, 29}.
  return {static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * 5 + y * 71),
          static_cast<uint8_t>(255 - x * 13 - y * 3), static_cast<uint8_t>(x * 29 + y * 17)};
}

ColourAt PatternWithAlpha(uint8_t alpha) {
  return [alpha](unsigned x, unsigned y) {
    Rgba colour = PatternColour(x, y);
    colour.alpha = alpha;
    return colour;
  };
}

Rgba PatternWithThreeAlphas(unsigned x, unsigned y) {
  static constexpr uint8_t kAlphas[] = {0, 128, 255};
  return PatternWithAlpha(kAlphas[(x + y) % 3])(x, y);
}

ImageHandle Patterned(unsigned width, unsigned height, unsigned bpp, const ColourAt& colour) {
  // A null handle from a failed allocation stops the loop and is returned as is.
  ImageHandle image = bpp == 565 ? MakeImage565(width, height) : MakeImage(width, height, bpp);
  for (unsigned y = 0; image && y < height; ++y)
    for (unsigned x = 0; x < width; ++x) SetPixel(image.get(), x, y, colour(x, y));
  return image;
}

}  // namespace tolvane::testing
