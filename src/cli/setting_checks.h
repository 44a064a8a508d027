// The console run's checks of the settings it is about to use, each with its error
// line, and the debug echo of those settings in the same order.
#pragma once

#include <string_view>

#include "cli/console_output.h"
#include "engine/conversion_run.h"
#include "settings/settings.h"

namespace tolvane {

// Echoes the settings of the output format `extension` ("<EXT> BPP: " and the
// format's own options) and checks its bit depth and, for jpg and webp, its quality.
bool CheckFormatSettings(const Settings& settings, std::string_view extension,
                         const ConsoleReport& report);

// Echoes and checks the rotation, resize, flip, colour, frame, watermark and naming
// settings in that order. A text watermark's font and an image watermark's picture are
// loaded here and kept in `description` for the worker.
bool CheckStepSettings(const Settings& settings, RunDescription& description,
                       const ConsoleReport& report);

}  // namespace tolvane
