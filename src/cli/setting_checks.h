// The console's error line for each check of a conversion plan that can fail.
#pragma once

#include <string>
#include <string_view>

#include "engine/conversion_plan.h"

namespace tolvane {

// "Error: Invalid conversion type", "Error: Invalid png-bpp value" and so on;
// `extension` names the format in the depth and quality lines.
std::string ConsoleErrorLine(PlanProblem problem, std::string_view extension);

}  // namespace tolvane
