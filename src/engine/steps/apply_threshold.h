// Turns an image into black and white at a fixed level.
#pragma once

#include "engine/core/image_handle.h"
#include "engine/steps/step_options.h"

namespace tolvane {

// Gives the 1-bit image of the pixels at or above the level when the threshold is on.
// Images shallower than 4 bits or deeper than 32 bits are made 24 bits deep first.
ImageHandle ApplyThreshold(ImageHandle image, const ThresholdOptions& threshold);

}  // namespace tolvane
