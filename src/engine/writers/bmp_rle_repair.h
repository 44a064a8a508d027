// Bitmaps with RLE8 compression as FreeImage 3.18 writes them have three faults: the
// file-size field holds the size the pixels would take uncompressed, the image-size
// field is 0, and the last row ends with an end-of-line marker before the
// end-of-bitmap marker. ImageMagick rejects such a header ("improper image header"),
// and FreeImage's own reader, which takes that last end-of-line as the start of a row
// past the image, refuses the file ("Error encountered while decoding RLE8 BMP data").
#pragma once

#include <cstdio>
#include <string>

#include "engine/writers/encoded_bytes.h"
#include "engine/core/checked.h"
#include "engine/core/image_handle.h"

namespace tolvane {

// Corrects a whole BMP file in memory: for RLE8 pixel data, checks the run-length
// stream against the image's size, drops the end-of-line marker in front of the
// end-of-bitmap marker and anything after it, and sets the file-size and image-size
// fields to the real sizes. Files without RLE8 compression are left as they are.
// The reason when the file or its run-length stream is malformed.
Outcome RepairBmpRle(EncodedBytes& file);

// Encodes `image` as BMP through FreeImage with its save flags (`BMP_SAVE_RLE` asks for
// RLE8, which FreeImage applies to 8-bit images only), repairs the RLE output and writes
// the file to `out`. The reason when FreeImage fails, the repair finds a fault or the
// write fails.
Outcome WriteBmp(const ImageHandle& image, int saveFlags, std::FILE* out);

}  // namespace tolvane
