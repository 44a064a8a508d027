// The texts of the warnings about options that are read but not taken as their writer
// most likely meant: unknown names, unknown keywords, values given to switches, colour
// texts that are not colours, numbers that are not read whole, words joined into one
// value; and the reasons of syntax errors. Typed text in them is escaped.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/setting_table.h"

namespace tolvane {

// "unknown option --jpg-qualty, ignored; did you mean --jpg-quality?"
std::string UnknownOptionWarning(std::string_view typedName);

// An option that takes no value was given `value`, which changes nothing.
std::string ValueForSwitchWarning(std::string_view optionName, std::string_view value);

// A keyword that no keyword of the option matches, a colour text that is not six
// hexadecimal digits, or a number that is not read whole (trailing text, a fraction
// where a whole number is meant, a decimal comma, an exponent), with what is used
// instead; nothing when the value reads as written. A whole number followed by "%" is
// read whole for the options that have a unit (--width, --height).
std::optional<std::string> OptionValueWarning(const SettingDef& def, std::string_view value);

// An empty parameter, which is neither an option nor an input.
std::string LooseArgumentWarning(std::string_view argument);

// Quoted words that the walk joined into one value of `optionName`.
std::string JoinedWordsWarning(std::string_view optionName, std::span<const std::string> words);

// "-c=png": a short option's value written after "=", read without it.
std::string ValueAfterEqualsWarning(std::string_view typedWord, std::string_view value);

// The reason of a syntax error: the option typed as `typedName` found no value
// (`badValue` empty) or only one that begins with "-"; with an example of the option
// and its value ("--width needs a value: --width=64"). `def` is the option's settings
// row, when it has one.
std::string NeedsValueReason(std::string_view typedName, const SettingDef* def,
                             std::string_view badValue);

// "-t" or "-u" elsewhere than first, where they mean nothing.
std::string FirstOnlyCommandWarning(std::string_view typedName);

// A console option that a profile does not set ("--input", "--profile", ...).
std::string NotInProfileWarning(std::string_view key);

// `warning` as said of line `line` of the profile `profile`.
std::string InProfile(std::string_view profile, size_t line, std::string_view warning);

}  // namespace tolvane
