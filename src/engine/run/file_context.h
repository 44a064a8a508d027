// What the image chain and the output naming know of the image being converted.
#pragma once

#include <cstdint>
#include <string>

#include "engine/run/conversion_plan.h"
#include "engine/core/name_counters.h"

namespace tolvane {

struct FileContext {
  const ConversionPlan& plan;
  const NameCounters& counters;
  std::string inputPath{};
  std::string subfolder{};    // empty, or relative and ending in "/"
  int32_t sourceDepth = 0;    // bits per pixel of the image as decoded
  int32_t outputDepth = 0;    // depth of the saved image (the automatic choice included)
  int32_t outputWidth = 0;
  int32_t outputHeight = 0;
};

}  // namespace tolvane
