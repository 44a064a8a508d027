// JPEG XR written through jxrlib. Debian's FreeImage 3.18 cannot write JPEG XR at any
// depth (its encoder call fails with "Invalid instruction" or "Unsupported format"),
// so every jxr image goes through this writer instead.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/checked.h"
#include "engine/core/image_handle.h"

namespace tolvane {

// Encodes `image` as JPEG XR with the quality that FreeImage's JXR save flags ask for
// (see JpegXrQualityFromFlags) and writes the whole file to `out`. Pixel layouts, by
// what the image is:
// - 1 bit with a black-and-white palette: black and white;
// - 1, 4 or 8 bits whose palette is all grey: 8-bit grey, each pixel its palette grey;
// - other palettes: 24-bit colour, or 32-bit colour with alpha when the palette has
//   transparent entries (JPEG XR holds no palettes);
// - 16 bits: 5-6-5 or 5-5-5 colour as the image's masks say;
// - 24 bits: colour; 32 bits: colour with its alpha channel;
// - 48 and 64 bits (16 bits a channel, without and with alpha), 96 and 128 bits
//   (floating point, without and with alpha), 16-bit grey and floating-point grey.
// The reason when the image cannot be held, jxrlib fails or the write fails; `out` may
// then hold part of a file.
Outcome WriteJpegXr(const ImageHandle& image, int saveFlags, std::FILE* out);

}  // namespace tolvane
