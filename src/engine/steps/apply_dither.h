// Turns an image into a black-and-white dot pattern.
#pragma once

#include <cstdint>

#include "engine/steps/step.h"

namespace tolvane {

struct DitherStep {
  struct Options {
    bool enabled = false;
    FREE_IMAGE_DITHER algorithm = FID_FS;
  };
  static constexpr std::string_view kFailure = "dithering it failed";

  static Options From(const Settings& settings);
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // The dithered 1-bit image when dithering is on. Images shallower than 4 bits or
  // deeper than 32 bits are made 24 bits deep first.
  static ImageHandle Apply(ImageHandle image, const Options& dither, const StepContext& context);
};

// The library algorithm for an `Image Dither Algorithm` code; Floyd-Steinberg for
// unknown codes. From code 3 on the library numbers differ from the codes.
FREE_IMAGE_DITHER DitherAlgorithm(int32_t code);

}  // namespace tolvane
