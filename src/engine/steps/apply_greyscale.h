// Turns an image into 8-bit greyscale when the Adjustment settings ask for it.
#pragma once

#include "engine/steps/step.h"

namespace tolvane {

struct GreyscaleStep {
  struct Options {
    bool enabled = false;  // `Do Image Greyscale`
  };
  static constexpr std::string_view kFailure = "turning it grey failed";

  static Options From(const Settings& settings);
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // The 8-bit greyscale version of the image when enabled; images deeper than 32 bits
  // are made 24 bits deep first.
  static ImageHandle Apply(ImageHandle image, const Options& greyscale, const StepContext& context);
};

}  // namespace tolvane
