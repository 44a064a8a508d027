// The chain of image steps in the order every image runs through it. The plan's checks
// and the steps' options are made by one walk over this list, and every image is
// rendered by another (RunChain), so a step joins the chain by one line here.
#pragma once

#include <string>
#include <tuple>
#include <type_traits>

#include "engine/core/checked.h"
#include "engine/steps/apply_color_correction.h"
#include "engine/steps/apply_dither.h"
#include "engine/steps/apply_flip.h"
#include "engine/steps/apply_frame.h"
#include "engine/steps/apply_greyscale.h"
#include "engine/steps/apply_resize.h"
#include "engine/steps/apply_rotation.h"
#include "engine/steps/apply_threshold.h"
#include "engine/steps/convert_depth.h"
#include "engine/steps/fit_square_limit.h"
#include "engine/steps/flatten_transparency.h"
#include "engine/steps/step.h"
#include "engine/steps/watermark/apply_watermark.h"

namespace tolvane {

template <typename... Steps>
struct StepList {
  using Options = std::tuple<typename Steps::Options...>;

  // Calls visit.template operator()<Step>() for each step in order while it returns true;
  // whether every call did.
  template <typename Visit>
  static bool Each(Visit&& visit) {
    return (visit.template operator()<Steps>() && ...);
  }
};

using ImageChain = StepList<RotationStep, ResizeStep, SquareLimitStep, FlattenStep, FlipStep,
                            ColorCorrectionStep, GreyscaleStep, ThresholdStep, DitherStep,
                            FrameStep, WatermarkStep, DepthStep>;

// Every step's options, as the plan holds them.
using StepOptions = ImageChain::Options;

template <typename Step>
const typename Step::Options& OptionsOf(const StepOptions& options) {
  return std::get<typename Step::Options>(options);
}

// Makes every step's options from the settings and checks them, step by step, with their
// echo lines; stops at the first check that fails and returns its problem.
PlanProblem PlanSteps(const Settings& settings, const PlanEcho& echo, StepOptions& options);

// Why `Step` failed an image.
template <typename Step>
std::string StepFailure(const StepContext& context) {
  if constexpr (requires { Step::Failure(context); })
    return Step::Failure(context);
  else
    return std::string(Step::kFailure);
}

template <typename Step>
constexpr bool ChangesSize() {
  if constexpr (requires { Step::kChangesSize; })
    return Step::kChangesSize;
  else
    return false;
}

// Runs the image through every step in order. Once the steps that change the size have
// run, `settle(image, context)` fixes the output size and depth in the context (the
// steps after read them), or refuses the image with its reason. The reason of the
// first step that fails.
template <typename Settle>
Checked<ImageHandle> RunChain(ImageHandle image, const StepOptions& options, StepContext& context,
                              Settle&& settle) {
  bool settled = false;
  Refusal failure;
  const bool ran = ImageChain::Each([&]<typename Step>() {
    if (!ChangesSize<Step>() && !settled) {
      settled = true;
      if (Outcome fits = settle(image, context); !fits) {
        failure = fits.refusal();
        return false;
      }
    }
    image = Step::Apply(std::move(image), OptionsOf<Step>(options), context);
    if (image) return true;
    failure = {StepFailure<Step>(context)};
    return false;
  });
  if (!ran) return failure;
  return Checked<ImageHandle>(std::move(image));
}

}  // namespace tolvane
