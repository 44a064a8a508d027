// The watermark step: a text box or a picture, rotated, cropped to fit, placed at one
// of nine positions of the image or of the area inside the frame, and composited.
#pragma once

#include <cstdint>

#include "engine/run/file_context.h"
#include "engine/core/image_handle.h"

namespace tolvane {

// Without a watermark the image comes back untouched. Otherwise it is made 24 bits
// deep (any alpha is dropped) and stamped with the run's watermark font or picture;
// when there is nothing to stamp (no font or picture, an empty box, a placement wholly
// outside the image) it stays unstamped. `width` and `height` are the image's size,
// which does not change.
ImageHandle ApplyWatermark(ImageHandle image, const FileContext& file, int width, int height);

// The stamp turned by `angle` degrees when 0 < angle < 360, on a canvas grown to hold
// it with transparent corners; any other angle leaves it as it is. Empty when the
// library call fails.
ImageHandle RotateWatermark(ImageHandle stamp, int32_t angle);

}  // namespace tolvane
