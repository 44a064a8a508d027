// The table that describes every persisted setting once: where the settings file
// keeps it, its default, the keywords that name its codes, and the console option
// that sets it together with the switch that option turns on. The settings file,
// the console options, the profiles and the settings echo are all driven by it.
#pragma once

#include <cstdint>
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
  FirstInputKind,    // "ico"
  FirstOutputFormat, // "bmp"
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
};

// Every persisted setting in settings-file order.
std::span<const SettingDef> SettingTable();

// The row of a group and key, both compared without regard to case; nullptr when none.
const SettingDef* FindSetting(std::string_view group, std::string_view key);

// The row whose console option is `upperName` (already upper-cased); nullptr when none.
const SettingDef* FindOption(std::string_view upperName);

// Upper-cases `text` and returns the code of the first equal keyword of `list`, else 0.
int32_t KeywordToCode(KeywordList list, std::string_view text);

// The keyword of `code` in the row's own list, lower-cased; empty when the list lacks it.
std::string CodeToKeyword(const SettingDef& def, int32_t code);

// The keyword of the current value of a setting (the console's settings echo).
std::string CurrentKeyword(const Settings& settings, std::string_view group, std::string_view key);

}  // namespace tolvane
