// The solid frame step: four bands inside the image's edges, meeting along the corner
// diagonals, laid over the image with one common opacity.
#pragma once

#include "engine/steps/step.h"
#include "settings/color_text.h"

namespace tolvane {

enum class FrameKind : uint8_t { None, Solid };

struct FrameStep {
  struct Options {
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
  static constexpr std::string_view kFailure = "framing it failed";

  static Options From(const Settings& settings);
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // Without a frame the image comes back untouched. Otherwise it is made 24 bits deep
  // (any alpha is dropped) and framed; its size does not change.
  static ImageHandle Apply(ImageHandle image, const Options& frame, const StepContext& context);
};

// Band widths in pixels as they are drawn on a width × height image: a negative width
// counts as 0 and no band is wider (or higher) than the image.
struct FrameBands {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

FrameBands FrameBandWidths(const FrameStep::Options& frame, int width, int height);

}  // namespace tolvane
