// XPM written by our own code, in the bytes FreeImage's XPM writer gives. That writer
// builds every colour's key in one static buffer, so images written on two threads at
// once swap keys and come out corrupt, and it formats each pixel with a call of its
// own, which makes it by far the slowest writer. Colours are numbered in the order they
// first appear, top row first; a key is its number in base 92, right-aligned on as many
// characters as the number of colours needs.
#pragma once

#include <FreeImage.h>

#include "engine/core/checked.h"
#include "engine/writers/encoded_bytes.h"

namespace tolvane {

// The XPM file of `image` (24 bits per pixel; other depths are made 24 bits first). The
// reason when the image cannot be brought to 24 bits.
Checked<EncodedBytes> EncodeXpm(FIBITMAP* image);

}  // namespace tolvane
