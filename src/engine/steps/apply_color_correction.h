// Brightness, contrast, gamma and inversion of the Adjustment settings.
#pragma once

#include "engine/steps/step.h"

namespace tolvane {

struct ColorCorrectionStep {
  struct Options {
    bool enabled = false;
    int32_t brightness = 0;
    int32_t contrast = 0;
    double gamma = 1.0;  // within the range of `Image Gamma`
    bool invert = false;
  };
  static constexpr std::string_view kFailure = "correcting its colours failed";

  // A gamma outside the range of `Image Gamma` is brought to its nearest end, and a
  // gamma that is no number counts as 1.0 (no change): the library builds its lookup
  // table from 1 / gamma.
  static Options From(const Settings& settings);
  // Brightness, contrast and gamma within the ranges of their settings.
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // Adjusts the image when the correction is on. Images of other depths than 8, 24 and
  // 32 bits are made 24 bits deep first, because the library adjusts only those.
  static ImageHandle Apply(ImageHandle image, const Options& correction, const StepContext& context);
};

}  // namespace tolvane
