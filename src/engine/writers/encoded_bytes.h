// An encoded image held in memory before it goes to its file: the writers that
// correct or wrap what a library encodes work on these bytes, then hand them to the
// caller's file in one checked write.
#pragma once

#include <FreeImage.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/checked.h"

namespace tolvane {

using EncodedBytes = std::vector<BYTE>;

// FreeImage's encoding of `image` in `format` with `flags`; nullopt when FreeImage
// refused or failed (what it said goes to the thread's library message capture).
std::optional<EncodedBytes> EncodeWithFreeImage(FREE_IMAGE_FORMAT format, FIBITMAP* image,
                                                int flags);

// Writes every byte to `out`; the reason when a write fails.
Outcome WriteEncodedBytes(std::FILE* out, std::span<const BYTE> bytes);

}  // namespace tolvane
