/*
 * Fills a Settings record with the defaults from the settings table, keeps the colour-correction
 * flag in step with its four inputs, and finds the bit-depth field for an output extension.
 * ResetSettings passes every table row through ApplyDefault. It then overrides the fields that
 * depend on the face, and it centres the window using the width and height just defaulted, so the
 * defaults must be applied before centring.
 */
#include "settings/settings.h"

#include "platform/clock.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr int kFallbackWindowPosition = 100;

// A row with a CurrentTime dynamic default takes `now` in place of its fixed default. Other rows
// take the text default when the field is a string member, and the number default otherwise.
void ApplyDefault(Settings& settings, const SettingDef& def, int32_t now) {
  switch (def.dynamicDefault) {
    case DynamicDefault::CurrentTime:
      SetNumericSetting(settings, def, now);
      return;
    case DynamicDefault::None:
      break;
  }
  if (std::holds_alternative<std::string Settings::*>(def.field))
    ReadSettingValue(settings, def, def.textDefault);
  else
    SetNumericSetting(settings, def, def.numberDefault);
}

// For example, a desktop of 1920 and a window of 800 give (1920 - 800) / 2 = 560. A desktop no
// larger than the window, including the zero size used when no display is known, gives 100.
int Centred(int desktop, int window) {
  return desktop > window ? (desktop - window) / 2 : kFallbackWindowPosition;
}

}  // namespace

void ResetSettings(Settings& settings, bool consoleFace, std::optional<DisplaySize> display) {
  const int32_t now = LocalNowSeconds();
  for (const SettingDef& def : SettingTable()) ApplyDefault(settings, def, now);
  settings.keepAspectRatio = consoleFace ? 0 : 1;
  settings.existingFiles = consoleFace ? 1 : 0;  // the console cannot ask: it replaces
  // With no display the desktop is 0 by 0, so both coordinates fall back to 100.
  const DisplaySize desktop = display.value_or(DisplaySize{});
  settings.x = Centred(desktop.width, settings.width);
  settings.y = Centred(desktop.height, settings.height);
}

void UpdateColorCorrectionFlag(Settings& settings) {
  settings.doImageColorCorrection = (settings.imageBrightness != 0 || settings.imageContrast != 0 ||
                                     settings.imageGamma != 1.0f || settings.imageInvert != 0)
                                        ? 1
                                        : 0;
}

int32_t BitDepthSetting(const Settings& settings, std::string_view extension) {
  // Extension "png" looks up key "PNG BPP" in group Output. A row whose field is not an int32_t
  // member gives 0, as a missing row does.
  const SettingDef* def = FindSetting("Output", AsciiUpper(extension) + " BPP");
  if (!def) return 0;
  const auto* member = std::get_if<int32_t Settings::*>(&def->field);
  return member ? settings.**member : 0;
}

}  // namespace tolvane
