/*
 * Saves the settings through SaveSettingsFile; when that fails, it shows a warning filled with the
 * file's path and the reason returned. The result tells whether the file was written.
 */
#include "ui/settings_saving.h"

#include <string>

#include "settings/settings_file.h"

namespace tolvane {

bool SaveSettingsOrWarn(const Settings& settings, MessageBoxes& boxes, LanguageTable& texts) {
  if (settings.settingsFilePath.empty()) return false;
  std::string reason;
  if (SaveSettingsFile(settings, &reason)) return true;
  ShowWarning(boxes, texts,
              FillPlaceholders(texts.LookupText("Msg", "Unable to save settings"), settings.settingsFilePath,
                               reason));
  return false;
}

}  // namespace tolvane
