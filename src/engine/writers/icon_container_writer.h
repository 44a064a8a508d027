// Icon files of one image. FreeImage writes icons only when they are square and 16 to
// 256 pixels a side ("Unsupported icon size" otherwise), and it marks 16-bit images as
// bit-field encoded without storing the bit fields, which strict readers (this
// program's own among them) reject. For those images the icon container is built here
// around FreeImage's own BMP encoding of the image.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "engine/writers/encoded_bytes.h"
#include "engine/core/checked.h"
#include "engine/core/image_handle.h"

namespace tolvane {

// An icon file holding `image` as a bitmap entry: the directory, then FreeImage's BMP
// encoding without its file header, with the height doubled and the AND mask after
// the pixels, set as FreeImage sets it: wherever a pixel is not fully opaque. 16-bit
// images are stored in the 5-5-5 layout without bit fields; images that are not plain
// bitmaps are stored at 32 bits. Sides of 1 to 256 pixels; the reason otherwise.
Checked<EncodedBytes> IconContainerOf(FIBITMAP* image);

// Writes `image` as a one-image icon file to `out`: FreeImage's own icon where it writes
// one correctly, the container above everywhere else. The reason when the image cannot
// be held or the write fails.
Outcome WriteIcon(const ImageHandle& image, int saveFlags, std::FILE* out);

}  // namespace tolvane
