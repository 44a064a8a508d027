// Turns an image by the whole-degree angle of the Transform settings.
#pragma once

#include "engine/image_handle.h"
#include "settings/settings.h"

namespace tolvane {

// Rotates counter-clockwise by `Image Rotation` degrees when `Do Image Rotation` is on
// and the angle is 1 to 359. Images of 16 bits or fewer, or deeper than 32 bits, are
// made 24 bits deep first. "SIMPLE" grows the canvas and fills the uncovered corners
// with `Image Rotation Back Color`; "ADVANCED" keeps the canvas size.
ImageHandle ApplyRotation(ImageHandle image, const Settings& settings);

}  // namespace tolvane
