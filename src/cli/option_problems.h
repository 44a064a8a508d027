// What the console says of options it cannot take as written. Refusals stop the run
// before it reads or writes anything: an unknown option, an unknown keyword, a value
// that does not read as its option's form, a number beyond what a setting holds where
// the run checks the setting, and the syntax errors. Warnings let it go on: a number
// outside its setting's range (with the number used instead), a value given to a
// switch, words joined into one value. Each names the option and its value as typed;
// typed text is shown as standard error shows names (ShownName).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/setting_table.h"

namespace tolvane {

// "--widht=5: unknown option; did you mean --width?" for an option as typed, value and
// all ("-jpg-quality=5" suggests "--jpg-quality").
std::string UnknownOptionReason(std::string_view typedWord);

// "-qz: unknown option -z": a letter of a word of short options that is none of them.
std::string UnknownLetterReason(std::string_view typedWord, char letter);

// An option that takes no value was given `value`, which changes nothing.
std::string ValueForSwitchWarning(std::string_view optionName, std::string_view value);

// What is wrong with the value of a setting option.
struct ValueProblem {
  // The value does not read as its option's form (an unknown keyword, a colour that is
  // not one, a number with text after it), or is a number beyond what the setting
  // holds while the run checks the setting: the run does not start. Otherwise a
  // warning.
  bool refused = false;
  // "--existing=kepp: unknown value (ask, replace, keep, rename); did you mean keep?",
  // "--threshold=300: outside 0 to 255, 255 is used".
  std::string text{};
  // For a warning: the number the setting takes instead, the nearest within its range
  // (or within what it holds, for a setting without a range); for an angle (a range of
  // 0 to 360) the same angle within one turn.
  std::optional<double> used{};
};

// Nothing when `value` reads as the option's form and, for a number, lies within the
// setting's range, or the run checks the range itself (its error line then says what
// is wrong, and only when the run uses the setting). A whole number followed by "%" is
// read whole for the options that have a unit (--width, --height).
std::optional<ValueProblem> CheckOptionValue(const SettingDef& def, std::string_view value);

// A profile entry without a value reads as the setting's 0 (its first keyword, the
// colour 000000): the warning that says so; nothing for a text, which may be empty.
std::optional<std::string> EmptyValueWarning(const SettingDef& def);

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

// `text` as said of line `line` of the profile `profile`.
std::string InProfile(std::string_view profile, size_t line, std::string_view text);

}  // namespace tolvane
