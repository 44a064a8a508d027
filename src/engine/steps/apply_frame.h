// The solid frame step: four bands inside the image's edges, meeting along the corner
// diagonals, laid over the image with one common opacity.
#pragma once

#include "engine/core/image_handle.h"
#include "engine/steps/step_options.h"

namespace tolvane {

// Band widths in pixels as they are drawn on a width × height image: a negative width
// counts as 0 and no band is wider (or higher) than the image.
struct FrameBands {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

FrameBands FrameBandWidths(const FrameOptions& frame, int width, int height);

// Without a frame the image comes back untouched. Otherwise it is made 24 bits deep
// (any alpha is dropped) and framed; `width` and `height` are the image's size, which
// does not change.
ImageHandle ApplyFrame(ImageHandle image, const FrameOptions& frame, int width, int height);

}  // namespace tolvane
