// Turns an image by the whole-degree angle of the Transform settings.
#pragma once

#include "engine/core/image_handle.h"
#include "engine/steps/step_options.h"

namespace tolvane {

// Rotates counter-clockwise when the rotation is enabled. Images of 16 bits or fewer,
// or deeper than 32 bits, are made 24 bits deep first. "SIMPLE" grows the canvas and
// fills the uncovered corners with the back colour; "ADVANCED" keeps the canvas size.
ImageHandle ApplyRotation(ImageHandle image, const RotationOptions& rotation);

}  // namespace tolvane
