// Bitmap files that FreeImage 3.18 reads wrongly or not at all, put right before and
// after it decodes them.
#pragma once

#include <string>

#include "engine/core/image_handle.h"

namespace tolvane {

// FreeImage reads bitmaps with the 40-byte info header (and the OS/2 headers) but
// refuses the longer Windows headers that most programs write today: 52 and 56 bytes
// (the bit masks inside the header), 108 (v4) and 124 (v5, with colour space and
// profile). Rewrites such a file in memory with the 40-byte header; when the pixels are
// stored as bit fields, the red, green and blue masks follow the header as that layout
// has them; the colour space and profile are dropped. Any other file, or one too short
// or inconsistent to rewrite, is left for the decoder to judge. True when rewritten.
bool ShortenBmpInfoHeader(std::string& file);

// A 32-bit bitmap whose every alpha is 0 uses the fourth byte as padding (the layout
// with no alpha mask): makes it opaque. Other bitmaps are left as they are.
void MakeUnusedAlphaOpaque(FIBITMAP* bitmap);

}  // namespace tolvane
