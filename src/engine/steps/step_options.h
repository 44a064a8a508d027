// The settings of the image chain as the steps read them: made once per run from the
// `Settings` record, with every coded value as its enum, colours parsed and values
// brought into the ranges the steps take.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>

#include "settings/color_text.h"
#include "settings/settings.h"

namespace tolvane {

enum class RotationType : uint8_t {
  Simple,    // grows the canvas and fills the corners with the back colour
  Advanced,  // keeps the canvas size
};

struct RotationOptions {
  bool enabled = false;  // on, with a known type and an angle of 1 to 359
  RotationType type = RotationType::Simple;
  int32_t angle = 0;     // degrees, counter-clockwise
  Rgb backColor{};
};

enum class SizeUnit : uint8_t { Pixels, Percent };

struct ResizeOptions {
  bool enabled = false;  // on, with known units
  int32_t width = 0;
  SizeUnit widthUnit = SizeUnit::Pixels;
  int32_t height = 0;
  SizeUnit heightUnit = SizeUnit::Pixels;
  bool keepAspectRatio = false;
  bool largeImagesOnly = false;  // leave images smaller than the target alone
  FREE_IMAGE_FILTER filter = FILTER_BICUBIC;
};

struct FlipOptions {
  bool horizontal = false;
  bool vertical = false;
};

struct ColorCorrectionOptions {
  bool enabled = false;
  int32_t brightness = 0;
  int32_t contrast = 0;
  double gamma = 1.0;  // within kMinGamma..kMaxGamma
  bool invert = false;
};

struct ThresholdOptions {
  bool enabled = false;
  uint8_t level = 0;
};

struct DitherOptions {
  bool enabled = false;
  FREE_IMAGE_DITHER algorithm = FID_FS;
};

enum class FrameKind : uint8_t { None, Solid };

struct FrameOptions {
  FrameKind kind = FrameKind::None;
  int32_t left = 0;  // band widths as set; the step fits them to each image
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  Rgb leftColor{};
  Rgb rightColor{};
  Rgb topColor{};
  Rgb bottomColor{};
  uint8_t opacity = 255;
};

enum class WatermarkKind : uint8_t { None, Text, Picture };

// Where a watermark is measured from: the whole image, or the part inside the frame.
enum class Boundary : uint8_t { Image, Frame };

// The nine places of a watermark, row by row from the top left.
enum class StampPosition : uint8_t {
  TopLeft, TopCenter, TopRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  BottomLeft, BottomCenter, BottomRight,
};

enum class TextAlignment : uint8_t { Left, Center, Right };

// How the box of a text watermark is drawn.
struct TextBoxOptions {
  int32_t padding = 0;
  int32_t leading = 0;
  TextAlignment alignment = TextAlignment::Left;
  bool antialiasing = false;
  Rgb fontColor{};
  uint8_t textOpacity = 255;
  Rgb backColor{};
  uint8_t backOpacity = 255;
};

struct WatermarkOptions {
  WatermarkKind kind = WatermarkKind::None;
  std::string text;  // the `Text` setting, its tokens not yet replaced
  TextBoxOptions box;
  // The placement settings of the chosen kind.
  Boundary boundary = Boundary::Image;
  StampPosition position = StampPosition::TopLeft;
  int64_t xOffset = 0;
  int64_t yOffset = 0;
  int32_t rotation = 0;
};

struct StepOptions {
  RotationOptions rotation;
  ResizeOptions resize;
  FlipOptions flip;
  ColorCorrectionOptions colorCorrection;
  bool greyscale = false;
  ThresholdOptions threshold;
  DitherOptions dither;
  FrameOptions frame;
  WatermarkOptions watermark;
};

// The chain's options under `settings`. A code that no keyword names switches its step
// off (a rotation type, a size unit, a frame or watermark kind) or takes the first
// value of its list (a position, a boundary, an alignment).
StepOptions StepOptionsFrom(const Settings& settings);

}  // namespace tolvane
