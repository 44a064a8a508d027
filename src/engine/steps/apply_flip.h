// Mirrors an image as the Transform settings ask.
#pragma once

#include "engine/core/image_handle.h"
#include "engine/steps/step_options.h"

namespace tolvane {

// Mirrors the image in place: left to right when the horizontal flip is on, then top to
// bottom when the vertical one is. Returns the same image.
ImageHandle ApplyFlip(ImageHandle image, const FlipOptions& flip);

}  // namespace tolvane
