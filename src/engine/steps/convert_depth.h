// Brings an image to the bit depth that the output format is written with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/steps/step.h"

namespace tolvane {

// The depth that "Auto" stands for: the smallest depth of the format's list that is at
// least `sourceDepth`, else the largest one; 0 for an extension that is no output format.
int32_t AutoDepth(std::string_view extension, int32_t sourceDepth);

struct DepthStep {
  struct Options {};

  static Options From(const Settings&) { return {}; }
  static PlanProblem Plan(const Settings&, const Options&, const PlanEcho&) { return PlanProblem::None; }
  // Converts the image to the context's output depth. 16 bits take the format's layout
  // (5-5-5 for "ico" and "tga", 5-6-5 otherwise); 8 bits are grey levels for the JPEG
  // family and a Wu-quantised palette otherwise. A depth that no conversion gives (0
  // included) yields an empty image.
  static ImageHandle Apply(ImageHandle image, const Options& options, const StepContext& context);
  static std::string Failure(const StepContext& context);
};

}  // namespace tolvane
