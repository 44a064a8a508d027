// The windowed face's settings file (config.ini) and the console's profiles.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace tolvane {

// Reads the file named by `settings.settingsFilePath`. A file that cannot be opened
// gives the windowed defaults; otherwise every key found replaces its default, and files
// of earlier layouts are brought up to date.
void LoadSettingsFile(Settings& settings, std::optional<DisplaySize> display = std::nullopt);

// Rewrites the settings file whole. A file that cannot be written leaves the old file as
// it was and returns false, with the system's reason in `reason` when given. Without a
// settings file path there is nothing to save: false, and no reason.
bool SaveSettingsFile(const Settings& settings, std::string* reason = nullptr);

struct SettingDef;

// An entry of a profile's group "CLI" as LoadProfile meets it. `def` is the setting
// option that the entry applied; nullptr when the key names none and was skipped.
struct ProfileEntry {
  size_t line = 0;
  std::string_view key;
  std::string_view value;
  const SettingDef* def = nullptr;
};
using ProfileEntryNotice = std::function<void(const ProfileEntry&)>;

// Applies the console options of the profile's group "CLI" in file order, telling
// `notice` (when given) of every entry, and `withoutCliGroup` (when given) whether the
// file holds groups but none of them is "CLI", so that nothing in it applies. The file
// may be a pipe or a device; an empty one is an empty profile. False, with nothing
// changed, when the name is empty or the file cannot be opened or read.
bool LoadProfile(Settings& settings, const std::string& path,
                 const ProfileEntryNotice& notice = {}, bool* withoutCliGroup = nullptr);

}  // namespace tolvane
