// Scales an image to the size of the Transform settings, in pixels or percent.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/image_handle.h"
#include "engine/steps/step_options.h"

namespace tolvane {

// The largest result a resize may ask for: 65535 pixels per side and 2^28 pixels in
// all. A larger target fails the image instead of allocating without bound.
inline constexpr int64_t kMaxResizeSide = 65535;
inline constexpr int64_t kMaxResizePixels = int64_t{1} << 28;

// The wanted size in pixels of one dimension: `value` itself in pixels, or `value`
// percent of `current` rounded to the nearest integer. Results beyond the int32 range
// saturate.
int32_t TargetDimension(int32_t value, SizeUnit unit, int32_t current);

// The library filter for an `Image Resize Algorithm` code; bicubic for unknown codes.
FREE_IMAGE_FILTER ResizeFilter(int32_t code);

struct PixelSize {
  int64_t width = 0;
  int64_t height = 0;
};

// The size ApplyResize gives an image of `width` × `height`: the same size when it
// leaves the image alone, nullopt when the result would be above the limits above.
std::optional<PixelSize> ResizedSize(const ResizeOptions& resize, int32_t width, int32_t height);

// Rescales the image, whose current size is `width` × `height`, when the resize is
// enabled and both targets are positive. "LARGEIMAGES" leaves images smaller than the
// target in both dimensions alone. With `Keep Aspect Ratio` a landscape or square image
// follows the target width and a portrait image the target height; a side computed from
// the ratio is at least 1 pixel. A result above the limits above gives an empty image.
ImageHandle ApplyResize(ImageHandle image, const ResizeOptions& resize, int32_t width,
                        int32_t height);

}  // namespace tolvane
