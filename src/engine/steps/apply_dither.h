// Turns an image into a black-and-white dot pattern.
#pragma once

#include <cstdint>

#include "engine/core/image_handle.h"
#include "engine/steps/step_options.h"

namespace tolvane {

// The library algorithm for an `Image Dither Algorithm` code; Floyd-Steinberg for
// unknown codes. From code 3 on the library numbers differ from the codes.
FREE_IMAGE_DITHER DitherAlgorithm(int32_t code);

// Gives the dithered 1-bit image when dithering is on. Images shallower than 4 bits or
// deeper than 32 bits are made 24 bits deep first.
ImageHandle ApplyDither(ImageHandle image, const DitherOptions& dither);

}  // namespace tolvane
