// What the output naming knows of the image being converted: the run's plan, what the
// image's steps read, and the subfolder its input was found in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/input_list.h"
#include "engine/run/conversion_plan.h"
#include "engine/steps/step.h"

namespace tolvane {

struct FileContext {
  const ConversionPlan& plan;
  StepContext image;
  std::string subfolder{};  // empty, or relative and ending in "/"
};

// The context of an image of `entry` under `counters`, before its size and depth are
// known. The plan has an output format.
FileContext ContextOf(const ConversionPlan& plan, const NameCounters& counters,
                      const InputEntry& entry);

// The depth an image decoded at `sourceDepth` bits is saved with: the format's depth
// setting, or for "Auto" the depth that the source depth stands for (AutoDepth).
int32_t OutputDepthOf(const RunDescription& output, int32_t sourceDepth);

}  // namespace tolvane
