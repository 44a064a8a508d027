// The table that describes every persisted setting once: where the settings file
// keeps it, its default and range, the keywords that name its codes, the console
// option that sets it together with the switch that option turns on, and the control
// that edits it in the preferences dialog. The settings file, the console options,
// the profiles, the settings echo and the preferences dialog are all driven by it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/settings.h"

namespace tolvane {

using KeywordList = std::span<const std::string_view>;

// Pointer to the field of `Settings` that a table row describes.
using SettingField = std::variant<int32_t Settings::*, int8_t Settings::*, float Settings::*,
                                  std::string Settings::*>;

// How a console option (and a profile entry) reads its value.
enum class OptionForm : uint8_t {
  None,     // the setting has no console option
  Integer,  // decimal, "$" hexadecimal or "%" binary
  Decimal,  // "." as separator in any locale, or +Infinity, -Infinity, NaN
  Keyword,  // through KeywordToCode with the row's input keywords
  Text,     // taken as given
  Flag,     // no value; sets the field to `flagValue`
};

// Default values that are not constants.
enum class DynamicDefault : uint8_t {
  None,
  CurrentTime,       // the local date and time, as seconds since 1970
};

// The control that edits a setting in the preferences dialog. The dialog shows one
// page per settings group, its rows in table order.
enum class DialogControl : uint8_t {
  None,          // not in the dialog
  Language,      // the one text set, "English"
  Theme,         // the available interface themes
  InputFormat,   // the input kinds; the page's sub-panels follow it
  OutputFormat,  // the output formats; the page's sub-panels follow it
  BitDepth,      // "Auto" and the depths that the row's format allows
  Choice,        // one item per code, in code order
  Check,
  Number,        // a field of digits with a unit box of `items`
  Unit,          // the unit box of the Number row before it
  Slider,        // slider and spin box over the row's range
  Gamma,         // slider and spin box in hundredths of the row's range
  Color,         // swatch button and the colour's text
  ColorList,     // the colours of the setting `list`, with a colour picker
  FontList,      // the names of the setting `list`, with a font picker
  Text,
  ImageFile,     // text with a picture picker
  Date,
};

// How the preferences dialog shows a setting. Texts are keys of the interface text
// group "Preferences"; other settings are named by their key in the same group.
struct DialogRow {
  DialogControl control = DialogControl::None;
  std::string_view label{};
  KeywordList items{};            // item texts, code n as item n; the units of a Number row
  std::string_view panel{};       // the sub-panel holding the row: the item of the page's
                                  // first row (or the extension of its format) that shows it
  std::string_view list{};        // ColorList, FontList: the setting that holds the choices
  std::string_view enabledBy{};   // the check box or choice that enables the row
  int32_t enabledWhen = 1;        // the value of `enabledBy` that enables it
};

struct SettingDef {
  std::string_view group{};
  std::string_view key{};
  SettingField field{};
  double numberDefault = 0;
  std::string_view textDefault{};
  DynamicDefault dynamicDefault = DynamicDefault::None;
  KeywordList keywords{};     // the setting's own list, codes in order, for CodeToKeyword
  KeywordList inputKeywords{};  // what KeywordToCode reads (shared lists for some settings)
  std::string_view option{};  // console long option, upper case with "--"; empty for none
  OptionForm form = OptionForm::None;
  int8_t flagValue = 1;                  // what a Flag option stores in the field
  int8_t Settings::*turnsOn = nullptr;   // switch that the option also sets
  int8_t switchValue = 1;                // the value that switch gets
  double minimum = 0;                    // the valid range; both 0 for none
  double maximum = 0;
  DialogRow dialog{};
};

// Every persisted setting in settings-file order.
std::span<const SettingDef> SettingTable();

// The row of a group and key, both compared without regard to case; nullptr when none.
const SettingDef* FindSetting(std::string_view group, std::string_view key);

// The row of a group and key that the table holds (a program error otherwise).
const SettingDef& SettingRow(std::string_view group, std::string_view key);

// Whether `value` lies within the row's range. A float setting compares in float, so
// that the value read for a bound ("0.01") lies within; NaN never does.
bool WithinRange(const SettingDef& def, double value);

// The row's range as "low to high" ("-100 to 100", "0.01 to 9.99").
std::string RangeText(const SettingDef& def);

// The value of a numeric setting; 0 for a text setting.
double NumberValue(const Settings& settings, const SettingDef& def);

// `code` as the enum of the row's keyword list when the list names it, else nullopt.
template <typename Enum>
std::optional<Enum> CodeAs(const SettingDef& def, int32_t code) {
  if (code < 0 || static_cast<size_t>(code) >= def.keywords.size()) return std::nullopt;
  return static_cast<Enum>(code);
}

// The row whose console option is `upperName` (already upper-cased); nullptr when none.
const SettingDef* FindOption(std::string_view upperName);

// Upper-cases `text` and returns the code of the first equal keyword of `list`, else 0.
int32_t KeywordToCode(KeywordList list, std::string_view text);

// The keyword of `code` in the row's own list, lower-cased; empty when the list lacks it.
std::string CodeToKeyword(const SettingDef& def, int32_t code);

// The keyword of the current value of a setting (the console's settings echo).
std::string CurrentKeyword(const Settings& settings, std::string_view group, std::string_view key);

}  // namespace tolvane
