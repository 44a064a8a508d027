// Turns an image into 8-bit greyscale when the Adjustment settings ask for it.
#pragma once

#include "engine/core/image_handle.h"

namespace tolvane {

// Gives the 8-bit greyscale version of the image when `enabled` (`Do Image Greyscale`);
// images deeper than 32 bits are made 24 bits deep first.
ImageHandle ApplyGreyscale(ImageHandle image, bool enabled);

}  // namespace tolvane
