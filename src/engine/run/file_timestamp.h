// The time stamp a converted file gets (`File Timestamp`).
#pragma once

#include <string>

#include "engine/run/conversion_plan.h"

namespace tolvane {

// Gives a converted file, `name` in the open `folder`, the time stamp that
// `File Timestamp` asks for.
void ApplyFileTimestamp(const NamingOptions& naming, const std::string& inputPath, int folder,
                        const std::string& name);

}  // namespace tolvane
