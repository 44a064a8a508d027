// Turns an image into black and white at a fixed level.
#pragma once

#include "engine/image_handle.h"
#include "settings/settings.h"

namespace tolvane {

// Gives the 1-bit image of the pixels at or above the level `Image Threshold` (brought
// into 0..255) when `Do Image Threshold` is on. Images shallower than 4 bits or deeper
// than 32 bits are made 24 bits deep first.
ImageHandle ApplyThreshold(ImageHandle image, const Settings& settings);

}  // namespace tolvane
