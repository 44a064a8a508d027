// Scales an image to the size of the Transform settings, in pixels or percent.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/steps/step.h"

namespace tolvane {

enum class SizeUnit : uint8_t { Pixels, Percent };
enum class ResizeType : uint8_t { AllImages, LargeImages };

// The largest result a resize may ask for: 65535 pixels per side and 2^28 pixels in
// all. A larger target fails the image instead of allocating without bound.
inline constexpr int64_t kMaxResizeSide = 65535;
inline constexpr int64_t kMaxResizePixels = int64_t{1} << 28;

struct PixelSize {
  int64_t width = 0;
  int64_t height = 0;
};

struct ResizeStep {
  struct Options {
    bool enabled = false;  // on, with known units
    int32_t width = 0;
    SizeUnit widthUnit = SizeUnit::Pixels;
    int32_t height = 0;
    SizeUnit heightUnit = SizeUnit::Pixels;
    bool keepAspectRatio = false;
    bool largeImagesOnly = false;  // leave images smaller than the target alone
    FREE_IMAGE_FILTER filter = FILTER_BICUBIC;
  };
  static constexpr bool kChangesSize = true;
  static constexpr std::string_view kFailure = "resizing it failed";

  static Options From(const Settings& settings);
  // Both sizes must be given for any resize; a negative size passes.
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // Rescales the image when the resize is enabled and both targets are positive.
  // "LARGEIMAGES" leaves images smaller than the target in both dimensions alone. With
  // `Keep Aspect Ratio` a landscape or square image follows the target width and a
  // portrait image the target height; a side computed from the ratio is at least 1
  // pixel. A result above the limits above gives an empty image.
  static ImageHandle Apply(ImageHandle image, const Options& resize, const StepContext& context);
};

// The wanted size in pixels of one dimension: `value` itself in pixels, or `value`
// percent of `current` rounded to the nearest integer. Results beyond the int32 range
// saturate.
int32_t TargetDimension(int32_t value, SizeUnit unit, int32_t current);

// The library filter for an `Image Resize Algorithm` code; bicubic for unknown codes.
FREE_IMAGE_FILTER ResizeFilter(int32_t code);

// The size ResizeStep::Apply gives an image of `width` × `height`: the same size when
// it leaves the image alone, nullopt when the result would be above the limits above.
std::optional<PixelSize> ResizedSize(const ResizeStep::Options& resize, int32_t width,
                                     int32_t height);

}  // namespace tolvane
