// Brightness, contrast, gamma and inversion of the Adjustment settings.
#pragma once

#include "engine/core/image_handle.h"
#include "engine/steps/step_options.h"

namespace tolvane {

// The gamma range that the adjustment accepts; values outside are brought to the
// nearest end, and a gamma that is no number counts as 1.0 (no change).
inline constexpr float kMinGamma = 0.01f;
inline constexpr float kMaxGamma = 9.99f;

// Adjusts the image when the correction is on. Images of other depths than 8, 24 and 32
// bits are made 24 bits deep first, because the library adjusts only those.
ImageHandle ApplyColorCorrection(ImageHandle image, const ColorCorrectionOptions& correction);

}  // namespace tolvane
