/*
 * Builds the naming context for one input file and picks the depth each image is saved with.
 */
#include "engine/run/file_context.h"

#include "engine/steps/convert_depth.h"

namespace tolvane {

FileContext ContextOf(const ConversionPlan& plan, const NameCounters& counters,
                      const InputEntry& entry) {
  // This dereferences plan.output.format, so the plan must have an output format.
  return {.plan = plan,
          .image = {.format = *plan.output.format, .counters = counters, .inputPath = entry.path},
          .subfolder = entry.subfolder};
}

int32_t OutputDepthOf(const RunDescription& output, int32_t sourceDepth) {
  // With an automatic depth, the depth comes from the source depth; otherwise the fixed setting is
  // used.
  return output.automaticDepth ? AutoDepth(output.outputExtension, sourceDepth) : output.outputDepth;
}

}  // namespace tolvane
