// Reads JPEG XR files back through jxrlib's own decoder, for tests of what was written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/writers/jpeg_xr_codec.h"

namespace tolvane::testing {

// The decoded image in the file's own pixel format; nullopt when jxrlib cannot read
// the bytes or the file holds a format the writer never uses.
std::optional<JpegXrRaster> DecodeJpegXr(std::span<const uint8_t> file);

}  // namespace tolvane::testing
