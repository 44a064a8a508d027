// Turns an image into black and white at a fixed level.
#pragma once

#include "engine/steps/step.h"

namespace tolvane {

struct ThresholdStep {
  struct Options {
    bool enabled = false;
    uint8_t level = 0;
  };
  static constexpr std::string_view kFailure = "the threshold failed";

  static Options From(const Settings& settings);
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // The 1-bit image of the pixels at or above the level when the threshold is on.
  // Images shallower than 4 bits or deeper than 32 bits are made 24 bits deep first.
  static ImageHandle Apply(ImageHandle image, const Options& threshold, const StepContext& context);
};

}  // namespace tolvane
