// Reading and writing the value of one setting, as the settings file and the console
// options spell it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/setting_table.h"

namespace tolvane {

// Reads an integer like the C function atoi: leading blanks, an optional sign, then
// decimal digits up to the first other character; no digits read as 0.
int32_t ReadIntegerValue(std::string_view text);

// Reads a floating-point value: "+Infinity", "-Infinity" and "NaN" in any case, else
// like the C function atof with "." as the decimal point whatever the locale.
float ReadFloatValue(std::string_view text);

// Writes a floating-point value with six decimals, or as +Infinity, -Infinity, NaN.
std::string FormatFloatValue(float value);

// Reads a console integer: blanks, an optional sign, then decimal digits, or "$" and
// hexadecimal digits, or "%" and binary digits, up to the first other character.
int32_t ReadConsoleInteger(std::string_view text);

// The value of a setting as the settings file writes it.
std::string FormatSettingValue(const Settings& settings, const SettingDef& def);

// Stores a value read from the settings file (text fields keep the text as given).
void ReadSettingValue(Settings& settings, const SettingDef& def, std::string_view text);

// Stores a number in a numeric field; nothing for a text field.
void SetNumericSetting(Settings& settings, const SettingDef& def, double value);

// Applies a console option (or profile entry) of `def` with its value: reads the value
// in the option's form, stores it, and turns on the switch that the option sets. A
// number followed by "%" also sets the row's unit setting ("<key> Unit"), when it has
// one, to percent.
void ApplyOptionValue(Settings& settings, const SettingDef& def, std::string_view value);

}  // namespace tolvane
