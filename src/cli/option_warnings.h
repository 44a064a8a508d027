// The texts of the warnings about options that are read but not taken as their writer
// most likely meant: unknown names, unknown keywords, values given to switches, colour
// texts that are not colours, loose arguments. Typed text in them is escaped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/setting_table.h"

namespace tolvane {

// "unknown option --jpg-qualty, ignored; did you mean --jpg-quality?"
std::string UnknownOptionWarning(std::string_view typedName);

// An option that takes no value was given `value`, which changes nothing.
std::string ValueForSwitchWarning(std::string_view optionName, std::string_view value);

// A keyword that no keyword of the option matches, or a colour text that is not six
// hexadecimal digits, with what is used instead; nothing when the value reads as written.
std::optional<std::string> OptionValueWarning(const SettingDef& def, std::string_view value);

// A parameter that is neither an option nor the value of one.
std::string LooseArgumentWarning(std::string_view argument);

// "-t" or "-u" elsewhere than first, where they mean nothing.
std::string FirstOnlyCommandWarning(std::string_view typedName);

// A console option that a profile does not set ("--input", "--profile", ...).
std::string NotInProfileWarning(std::string_view key);

// `warning` as said of line `line` of the profile `profile`.
std::string InProfile(std::string_view profile, size_t line, std::string_view warning);

}  // namespace tolvane
