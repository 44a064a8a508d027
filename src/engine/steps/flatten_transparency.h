// Flattens transparent images onto white for output formats that cannot keep
// transparency.
#pragma once

#include "engine/steps/step.h"

namespace tolvane {

struct FlattenStep {
  struct Options {
    // A 32-bit image is flattened in place and stays 32 bits deep, its alpha all opaque,
    // when no later step reads its alpha (colour correction inverts it, a watermark
    // blends with it); the bit-depth step then makes of it what it made of the 24 bits
    // a copy gave, and a 32-bit output needs no copy back.
    bool inPlace = true;
  };
  static constexpr std::string_view kFailure = "flattening its transparency onto white failed";
  static Options From(const Settings& settings);
  static PlanProblem Plan(const Settings&, const Options&, const PlanEcho&) { return PlanProblem::None; }
  // A transparent image composited onto white when the format does not keep
  // transparency; images of other depths than 8 to 32 bits are made 32 bits deep first.
  static ImageHandle Apply(ImageHandle image, const Options& options, const StepContext& context);
};

}  // namespace tolvane
