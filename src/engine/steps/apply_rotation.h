// Turns an image by the whole-degree angle of the Transform settings.
#pragma once

#include "engine/steps/step.h"
#include "settings/color_text.h"

namespace tolvane {

enum class RotationType : uint8_t {
  Simple,    // grows the canvas and fills the corners with the back colour
  Advanced,  // keeps the canvas size
};

struct RotationStep {
  struct Options {
    bool enabled = false;  // on, with a known type and an angle of 1 to 359
    RotationType type = RotationType::Simple;
    int32_t angle = 0;     // degrees, counter-clockwise
    Rgb backColor{};
  };
  static constexpr bool kChangesSize = true;
  static constexpr std::string_view kFailure = "turning it failed";

  static Options From(const Settings& settings);
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // Rotates counter-clockwise when the rotation is enabled. Images of 16 bits or fewer,
  // or deeper than 32 bits, are made 24 bits deep first. "SIMPLE" grows the canvas and
  // fills the uncovered corners with the back colour; "ADVANCED" keeps the canvas size.
  static ImageHandle Apply(ImageHandle image, const Options& rotation, const StepContext& context);
};

}  // namespace tolvane
