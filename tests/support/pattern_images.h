// Test images whose pixels differ from their neighbours in every channel, so that
// swapped channels, rows or columns and lost alpha show in a comparison.
#pragma once

#include <functional>

#include "support/image_fixtures.h"

namespace tolvane::testing {

using ColourAt = std::function<Rgba(unsigned x, unsigned y)>;

// The pattern, with an alpha that varies as well.
Rgba PatternColour(unsigned x, unsigned y);

// The pattern with one alpha everywhere (0 for a fully transparent image).
ColourAt PatternWithAlpha(uint8_t alpha);

// The pattern with alpha 0, 128 and 255 in turn.
Rgba PatternWithThreeAlphas(unsigned x, unsigned y);

// A `width` x `height` image at `bpp` bits (565 for 16 bits in the 5-6-5 layout) with
// each pixel set to `colour(x, y)`, y from the top; palettised depths take the nearest
// entry of their grey palette.
ImageHandle Patterned(unsigned width, unsigned height, unsigned bpp,
                      const ColourAt& colour = PatternColour);

}  // namespace tolvane::testing
