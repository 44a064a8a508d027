// Reads images back through DevIL, a second reader beside FreeImage for tests of what
// was written.
#pragma once

#include <IL/il.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "support/image_fixtures.h"

namespace tolvane::testing {

using DevilPicture = Picture;

// Decodes `bytes` as DevIL's `type` (IL_BMP, IL_ICO, ...); nullopt when DevIL cannot.
std::optional<DevilPicture> ReadWithDevil(std::span<const uint8_t> bytes, ILenum type);

// Decodes the file at `path` as `type`. DevIL reads some formats (IL_WBMP) only from
// files, not from memory.
std::optional<DevilPicture> ReadFileWithDevil(const std::string& path, ILenum type);

}  // namespace tolvane::testing
