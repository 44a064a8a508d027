// The console's error line for each check of a conversion plan that can fail, and the
// reason that standard error gives beside it.
#pragma once

#include <string>
#include <string_view>

#include "engine/run/conversion_plan.h"
#include "settings/setting_table.h"
#include "settings/settings.h"

namespace tolvane {

// "Error: Invalid conversion type", "Error: Invalid png-bpp value" and so on;
// `extension` names the format in the depth and quality lines.
std::string ConsoleErrorLine(PlanProblem problem, std::string_view extension);

// The message of the error line of the check that the run makes of the setting of
// `def` ("Invalid png-bpp value", "Invalid width value"), without its "Error: "; empty
// for a setting that no check with an error line of its own covers.
std::string OptionErrorMessage(const SettingDef& def);

// What is wrong, naming the option and its value and what would be right:
// "--png-bpp=7: png takes 0 (chosen by the image) or 1, 4, 8, 16, 24, 32, 48, 64".
// Written as the terminal may show it.
std::string ConsoleErrorReason(PlanProblem problem, const Settings& settings,
                               std::string_view extension);

}  // namespace tolvane
