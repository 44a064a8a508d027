// Reads images back through DevIL, a second reader beside FreeImage for tests of what
// was written.
#pragma once

#include <IL/il.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/image_fixtures.h"

namespace tolvane::testing {

struct DevilPicture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<Rgba> pixels;  // top row first

  Rgba At(unsigned x, unsigned y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Decodes `bytes` as DevIL's `type` (IL_BMP, IL_ICO, ...); nullopt when DevIL cannot.
std::optional<DevilPicture> ReadWithDevil(std::span<const uint8_t> bytes, ILenum type);

}  // namespace tolvane::testing
