// Brings images larger than the output format's square limit down to that square (ico
// output keeps its images within 128 pixels).
#pragma once

#include "engine/steps/step.h"

namespace tolvane {

struct SquareLimitStep {
  struct Options {};
  static constexpr bool kChangesSize = true;
  static constexpr std::string_view kFailure = "fitting it into the icon size failed";

  static Options From(const Settings&) { return {}; }
  static PlanProblem Plan(const Settings&, const Options&, const PlanEcho&) { return PlanProblem::None; }
  // An image wider or higher than the format's square limit is rescaled (bicubic) to
  // exactly that square; others pass untouched.
  static ImageHandle Apply(ImageHandle image, const Options& options, const StepContext& context);
};

}  // namespace tolvane
