// A context for running one image step in a test: the catalogue row of `extension`,
// fresh counters, an input named "/icons/tray.ico", and the output size given.
#pragma once

#include <string_view>

#include "engine/core/format_catalogue.h"
#include "engine/steps/step.h"

namespace tolvane::testing {

inline StepContext ContextFor(int width = 0, int height = 0, std::string_view extension = "png",
                              int depth = 0) {
  static const NameCounters counters;
  return {.format = *FindOutputFormat(extension),
          .counters = counters,
          .inputPath = "/icons/tray.ico",
          .outputWidth = width,
          .outputHeight = height,
          .outputDepth = depth};
}

}  // namespace tolvane::testing
