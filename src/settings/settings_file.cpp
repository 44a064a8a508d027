/*
 * Loads and saves the settings file through an INI document and the settings table, and applies
 * the CLI group of console profiles. Loading resets every field to its default, then overlays each
 * key the file holds, then migrates older layouts using the version read into `cfg`. Saving walks
 * the table in order and starts a new group each time the row's group changes, so all rows of one
 * group must be adjacent in the table. Profile entries go through the same option path
 * (ApplyOptionValue) as console options.
 */
#include "settings/settings_file.h"

#include "platform/file_io.h"
#include "settings/ini_file.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// Settings files of layout version 11 and later always name the extension in the mask.
constexpr int32_t kMaskExtensionVersion = 11;
// Before version 19 the TIFF colour mode was stored as "TIFF Color Model".
constexpr int32_t kTiffColorModeVersion = 19;

// A version-10 file with mask "%name%" becomes "%name%.%ext%"; a mask already holding "%ext%" is
// kept. In files older than version 19, a non-zero old "TIFF Color Model" value replaces the
// colour mode, while 0 or a missing key leaves the default.
void MigrateFromVersion(Settings& settings, const IniDocument& file, int32_t version) {
  if (version < kMaskExtensionVersion && settings.filenameMask.find("%ext%") == std::string::npos)
    settings.filenameMask += ".%ext%";
  if (version < kTiffColorModeVersion) {
    const int32_t model = ReadIntegerValue(file.Find("Output", "TIFF Color Model").value_or("0"));
    if (model != 0) settings.tiffColorMode = model;
  }
}

std::string WithoutEnclosingQuotes(const std::string& value) {
  // Strips one pair of quotes only when the value has at least two characters and both ends are
  // quotes. A lone '"' is returned as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

void LoadSettingsFile(Settings& settings, std::optional<DisplaySize> display) {
  const std::optional<IniDocument> file = LoadIniFile(settings.settingsFilePath);
  if (!file) {
    ResetSettings(settings, /*consoleFace=*/false, display);
    return;
  }
  // Keys missing from an existing file take their defaults, except that the window is
  // not centred and a file without a version counts as the oldest layout.
  ResetSettings(settings, /*consoleFace=*/false, std::nullopt);
  // A file without a CFG key keeps this 0 and is migrated as the oldest layout. A file with a CFG
  // key overwrites it in the loop below.
  settings.cfg = 0;
  for (const SettingDef& def : SettingTable())
    if (std::optional<std::string> value = file->Find(def.group, def.key))
      ReadSettingValue(settings, def, *value);
  // Migration must follow the reading loop, because it uses the version and mask just read.
  MigrateFromVersion(settings, *file, settings.cfg);
}

bool SaveSettingsFile(const Settings& settings, std::string* reason) {
  if (settings.settingsFilePath.empty()) return false;
  IniWriter writer;
  std::string_view group;
  for (const SettingDef& def : SettingTable()) {
    if (def.group != group) {
      // Puts a blank comment line between groups, but not before the first group.
      if (!group.empty()) writer.Comment("");
      group = def.group;
      writer.Group(group);
    }
    // With window saving off, the Window group header is still written, but none of its keys are.
    if (def.group == "Window" && !settings.saveWindowPosition) continue;
    // CFG is always written as the current layout version, not the stored value, since every value
    // is written in the current layout.
    if (def.key == "CFG")
      writer.Entry(def.key, std::to_string(kCurrentSettingsVersion));
    else
      writer.Entry(def.key, FormatSettingValue(settings, def));
  }
  writer.Comment("");
  return WriteFileAtomically(settings.settingsFilePath, writer.Bytes(), reason);
}

bool LoadProfile(Settings& settings, const std::string& path, const ProfileEntryNotice& notice,
                 bool* withoutCliGroup) {
  if (path.empty()) return false;
  const std::optional<IniDocument> file = LoadIniStream(path);
  if (!file) return false;
  const IniGroup* cli = file->FindGroup("CLI");
  // True only when the file has content but no CLI group; an empty file gives false.
  if (withoutCliGroup) *withoutCliGroup = !cli && !file->Empty();
  if (!cli) return true;
  for (const IniEntry& entry : cli->entries) {
    const std::string name = AsciiUpper(entry.key);
    const SettingDef* def = FindOption(name);
    // Only the filename mask loses its enclosing quotes; every other value is passed on as
    // written.
    const std::string value =
        name == "--FILENAME-MASK" ? WithoutEnclosingQuotes(entry.value) : entry.value;
    if (def) ApplyOptionValue(settings, *def, value);
    // The notice runs after the entry is applied, and it runs for unknown keys too, with `def`
    // null.
    if (notice) notice({.line = entry.line, .key = entry.key, .value = value, .def = def});
  }
  return true;
}

}  // namespace tolvane
