// Mirrors an image as the Transform settings ask.
#pragma once

#include "engine/steps/step.h"

namespace tolvane {

struct FlipStep {
  struct Options {
    bool horizontal = false;
    bool vertical = false;
  };
  static constexpr std::string_view kFailure = "flipping it failed";

  static Options From(const Settings& settings);
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // Mirrors the image in place: left to right when the horizontal flip is on, then top
  // to bottom when the vertical one is. Returns the same image.
  static ImageHandle Apply(ImageHandle image, const Options& flip, const StepContext& context);
};

}  // namespace tolvane
