// A fast path for the PNG images inside icons. Nearly all of them are 8-bit RGBA (or
// RGB), not interlaced, with nothing but their pixels and perhaps a resolution or their
// samples' significant bits; those are decoded here with libdeflate, which inflates and
// checks them several times faster than the zlib calls of libpng, into the very bitmap
// FreeImage's PNG reader makes of them. Anything else, and anything that does not check
// out, is left to FreeImage, so that what it reads and the reasons it gives stay as they
// are.
#pragma once

#include <string_view>

#include "engine/core/image_handle.h"

namespace tolvane {

// The bitmap of `png` (a whole PNG stream), or an empty handle when it is not one this
// path takes: another format or colour type, interlaced, a chunk that can change its
// pixels or what comes with them (gamma, colour profile, background, transparency,
// text), a wrong checksum, or compressed data that is not exactly the image.
ImageHandle DecodeCommonPng(std::string_view png);

}  // namespace tolvane
