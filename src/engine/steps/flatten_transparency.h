// Flattens transparent images onto white for output formats that cannot keep
// transparency.
#pragma once

#include "engine/steps/step.h"

namespace tolvane {

struct FlattenStep {
  struct Options {};
  static constexpr std::string_view kFailure = "flattening its transparency onto white failed";

  static Options From(const Settings&) { return {}; }
  static PlanProblem Plan(const Settings&, const Options&, const PlanEcho&) { return PlanProblem::None; }
  // A transparent image composited onto white when the format does not keep
  // transparency; images of other depths than 8 to 32 bits are made 32 bits deep first.
  static ImageHandle Apply(ImageHandle image, const Options& options, const StepContext& context);
};

}  // namespace tolvane
