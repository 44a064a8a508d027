/*
 * Builds the typed options of the image steps from the raw Settings record. Small helpers clamp
 * values to 0–255, map integer codes to enums with a fallback and test whether a code is known.
 * One builder per step combines these helpers, and StepOptionsFrom gathers the results into a
 * single record.
 */
#include "engine/steps/step_options.h"

#include <algorithm>
#include <cmath>

#include "engine/steps/apply_color_correction.h"
#include "engine/steps/apply_dither.h"
#include "engine/steps/apply_resize.h"

namespace tolvane {
namespace {

// For example, 300 becomes 255 and -4 becomes 0, so an out-of-range setting never wraps around in
// the byte.
uint8_t Opacity(int32_t value) { return static_cast<uint8_t>(std::clamp<int32_t>(value, 0, 255)); }

// The enum of a code from 0 to `count` - 1; `fallback` for any other code.
template <typename Enum>
Enum FromCode(int32_t code, int32_t count, Enum fallback) {
  // For example, FromCode(5, 3, Left) gives Left, while code 2 gives the enum's third value.
  return code >= 0 && code < count ? static_cast<Enum>(code) : fallback;
}

// Used where an unknown code must switch a step off instead of falling back to a default.
bool KnownCode(int32_t code, int32_t count) { return code >= 0 && code < count; }

RotationOptions RotationFrom(const Settings& s) {
  RotationOptions rotation;
  // All three conditions must hold, so an angle of 0 or 360, or a type code of 2, leaves rotation
  // off.
  rotation.enabled = s.doImageRotation != 0 && KnownCode(s.imageRotationType, 2) &&
                     s.imageRotation >= 1 && s.imageRotation <= 359;
  // The type still gets its fallback when the code is unknown, although rotation is already off in
  // that case.
  rotation.type = FromCode(s.imageRotationType, 2, RotationType::Simple);
  // The angle is kept as set; only the enabled flag guards its range.
  rotation.angle = s.imageRotation;
  rotation.backColor = ColorFromText(s.imageRotationBackColor);
  return rotation;
}

ResizeOptions ResizeFrom(const Settings& s) {
  ResizeOptions resize;
  // An unknown unit on either side switches the whole resize off.
  resize.enabled =
      s.doImageResize != 0 && KnownCode(s.imageWidthUnit, 2) && KnownCode(s.imageHeightUnit, 2);
  resize.width = s.imageWidth;
  resize.widthUnit = FromCode(s.imageWidthUnit, 2, SizeUnit::Pixels);
  resize.height = s.imageHeight;
  resize.heightUnit = FromCode(s.imageHeightUnit, 2, SizeUnit::Pixels);
  resize.keepAspectRatio = s.keepAspectRatio != 0;
  // Only code 1 means large images only; every other code resizes all images.
  resize.largeImagesOnly = s.imageResizeType == 1;
  resize.filter = ResizeFilter(s.imageResizeAlgorithm);
  return resize;
}

ColorCorrectionOptions ColorCorrectionFrom(const Settings& s) {
  // The library builds its lookup table from 1 / gamma; a gamma near 0, negative or not
  // a number would make that table meaningless.
  const double gamma =
      std::isnan(s.imageGamma) ? 1.0 : std::clamp(s.imageGamma, kMinGamma, kMaxGamma);
  return {.enabled = s.doImageColorCorrection != 0,
          .brightness = s.imageBrightness,
          .contrast = s.imageContrast,
          .gamma = gamma,
          .invert = s.imageInvert != 0};
}

FrameOptions FrameFrom(const Settings& s) {
  // Only code 1 draws a frame; any other value, known or not, means no frame.
  return {.kind = s.doFrame == 1 ? FrameKind::Solid : FrameKind::None,
          .left = s.solidLeft,
          .right = s.solidRight,
          .top = s.solidTop,
          .bottom = s.solidBottom,
          .leftColor = ColorFromText(s.solidLeftColor),
          .rightColor = ColorFromText(s.solidRightColor),
          .topColor = ColorFromText(s.solidTopColor),
          .bottomColor = ColorFromText(s.solidBottomColor),
          .opacity = Opacity(s.solidOpacity)};
}

WatermarkOptions WatermarkFrom(const Settings& s) {
  WatermarkOptions watermark;
  // Codes 0 to 2 name the kinds; any other code means no watermark.
  watermark.kind = FromCode(s.doWatermark, 3, WatermarkKind::None);
  watermark.text = s.text;
  watermark.box = {.padding = s.textPadding,
                   .leading = s.fontLeading,
                   .alignment = FromCode(s.textAlignment, 3, TextAlignment::Left),
                   .antialiasing = s.textAntialiasing != 0,
                   .fontColor = ColorFromText(s.fontColor),
                   .textOpacity = Opacity(s.textOpacity),
                   .backColor = ColorFromText(s.backColor),
                   .backOpacity = Opacity(s.backOpacity)};
  // The placement fields come from the text settings only for a text watermark; for a picture
  // watermark, or none, they come from the image settings. For example, a picture watermark with
  // imagePosition 8 is placed BottomRight, whatever textPosition holds.
  const bool text = watermark.kind == WatermarkKind::Text;
  watermark.boundary = FromCode(text ? s.textBoundary : s.imageBoundary, 2, Boundary::Image);
  // There are nine positions, so code 9 or above falls back to TopLeft.
  watermark.position = FromCode(text ? s.textPosition : s.imagePosition, 9, StampPosition::TopLeft);
  watermark.xOffset = text ? s.textXOffset : s.imageXOffset;
  watermark.yOffset = text ? s.textYOffset : s.imageYOffset;
  watermark.rotation = text ? s.textRotation : s.watermarkImageRotation;
  return watermark;
}

}  // namespace

// The designated initialisers must follow the order in which StepOptions declares its fields. Flip
// and greyscale switch on for any nonzero value, and a threshold of 300 is clamped to 255.
StepOptions StepOptionsFrom(const Settings& settings) {
  return {.rotation = RotationFrom(settings),
          .resize = ResizeFrom(settings),
          .flip = {.horizontal = settings.doImageFlipHorizontal != 0,
                   .vertical = settings.doImageFlipVertical != 0},
          .colorCorrection = ColorCorrectionFrom(settings),
          .greyscale = settings.doImageGreyscale != 0,
          .threshold = {.enabled = settings.doImageThreshold != 0,
                        .level = static_cast<uint8_t>(std::clamp(settings.imageThreshold, 0, 255))},
          .dither = {.enabled = settings.doImageDither != 0,
                     .algorithm = DitherAlgorithm(settings.imageDitherAlgorithm)},
          .frame = FrameFrom(settings),
          .watermark = WatermarkFrom(settings)};
}

}  // namespace tolvane
