// Saving the settings file from the window, where a failure is said rather than
// passed over: the user would otherwise find the changes gone at the next start.
#pragma once

#include "settings/settings.h"
#include "text/language_table.h"
#include "ui/message_boxes.h"

namespace tolvane {

// Saves the settings file; when it cannot be written, a warning names the file and the
// system's reason. A record without a settings file path saves nothing and says
// nothing. True when the file was written.
bool SaveSettingsOrWarn(const Settings& settings, MessageBoxes& boxes, LanguageTable& texts);

}  // namespace tolvane
