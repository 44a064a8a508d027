// PNG through libpng directly. FreeImage's PNG writer asks libpng to try several row
// filters on every row even when zlib stores the rows uncompressed (the default level),
// where no filter can make the file smaller and choosing one costs more than the rest
// of the save. This writer keeps what FreeImage writes (colour types, palettes and their
// transparency, 16-bit images, interlacing, resolution, background colour, ICC profile,
// text) and leaves the rows unfiltered when they are stored; at the other levels libpng
// chooses the filters itself.
#pragma once

#include <FreeImage.h>

#include "engine/core/checked.h"
#include "engine/writers/encoded_bytes.h"

namespace tolvane {

// The PNG file of `image` under FreeImage's PNG save flags (PNG_Z_NO_COMPRESSION or a
// zlib level in the low bits, PNG_INTERLACED). The reason when the image has a layout
// PNG does not store or libpng fails.
Checked<EncodedBytes> EncodePng(FIBITMAP* image, int saveFlags);

}  // namespace tolvane
