// The windowed face's settings file (config.ini) and the console's profiles.
#pragma once

#include <optional>
#include <string>

#include "settings/settings.h"

namespace tolvane {

// Reads the file named by `settings.settingsFilePath`. A file that cannot be opened
// gives the windowed defaults; otherwise every key found replaces its default, and files
// of earlier layouts are brought up to date.
void LoadSettingsFile(Settings& settings, std::optional<DisplaySize> display = std::nullopt);

// Rewrites the settings file whole. A file that cannot be written is skipped silently;
// the old file then stays as it was.
bool SaveSettingsFile(const Settings& settings);

// Applies the console options of the profile's group "CLI" in file order. False, with
// nothing changed, when the name is empty or the file cannot be opened.
bool LoadProfile(Settings& settings, const std::string& path);

}  // namespace tolvane
