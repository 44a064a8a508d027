/*
 * Builds the texts of option warnings and syntax-error reasons; nothing here prints, and each
 * function only returns a string. OptionValueWarning picks a check by the settings row's form:
 * keyword, integer or decimal, or a colour check for text rows whose key ends in " Color". Each
 * check returns nothing when the value reads as written, and otherwise returns a message naming
 * the value that is used instead. Typed text always passes through EscapeForTerminal, and
 * WithSuggestion adds a "did you mean" clause only when a suggestion was found. The only state
 * kept between calls is the C numeric locale that WholeDecimal creates once.
 */
#include "cli/option_warnings.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

#include "cli/near_name.h"
#include "cli/option_names.h"
#include "program/stderr_lines.h"
#include "settings/color_text.h"
#include "settings/setting_values.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// The quotes are added after escaping, so they are never escaped themselves.
std::string Quoted(std::string_view text) {
  return "\"" + EscapeForTerminal(text) + "\"";
}

// Callers pass an empty suggestion when nothing is near, and then no clause is added.
std::string WithSuggestion(std::string text, std::string_view suggestion) {
  if (!suggestion.empty()) text.append("; did you mean ").append(suggestion).append("?");
  return text;
}

// Every keyword of a list; an entry holds several when they share a code ("RLE|ZIP").
std::vector<std::string_view> KeywordsOf(KeywordList list) {
  std::vector<std::string_view> words;
  for (std::string_view entry : list) {
    while (true) {
      // For "RLE|ZIP": the bar is at 3, so "RLE" is pushed and the prefix up to 4 is removed. No
      // bar is left, so substr(0, npos) pushes "ZIP" and the loop ends. An entry without a bar is
      // pushed once.
      const size_t bar = entry.find('|');
      words.push_back(entry.substr(0, bar));
      if (bar == std::string_view::npos) break;
      entry.remove_prefix(bar + 1);
    }
  }
  return words;
}

std::optional<std::string> KeywordWarning(const SettingDef& def, std::string_view value) {
  // Blanks and letter case of the typed value do not matter, but the list's words are compared as
  // stored.
  const std::string typed = AsciiUpper(TrimBlanks(value));
  const std::vector<std::string_view> words = KeywordsOf(def.inputKeywords);
  for (std::string_view word : words)
    if (word == typed) return std::nullopt;
  // The nearest word is suggested in lower case, and the message names the keyword of code 0 as
  // the one used.
  const std::optional<size_t> nearest = NearestName(typed, words);
  return WithSuggestion("unknown keyword " + Quoted(value) + " for " + AsciiLower(def.option) +
                            ", " + CodeToKeyword(def, 0) + " is used",
                        nearest ? AsciiLower(words[*nearest]) : std::string());
}

// The colour settings are the text settings named "... Color".
bool IsColorSetting(const SettingDef& def) {
  // The field must be a string member of Settings; number rows whose key ends in " Color" do not
  // count.
  return std::holds_alternative<std::string Settings::*>(def.field) && def.key.ends_with(" Color");
}

// A colour written with a web or C prefix ("#FF0000", "0xFF0000") means its digits.
std::string ColorWithoutPrefix(std::string_view text) {
  // "#" is tried before "0x" and "0X". The suggestion is the digits in upper case only when they
  // are colour text themselves; otherwise it is empty and no suggestion is given.
  for (std::string_view prefix : {"#", "0x", "0X"})
    if (text.starts_with(prefix) && IsColorText(text.substr(prefix.size())))
      return AsciiUpper(text.substr(prefix.size()));
  return {};
}

std::optional<std::string> ColorWarning(const SettingDef& def, std::string_view value) {
  if (IsColorText(value)) return std::nullopt;
  return WithSuggestion(Quoted(value) + " for " + AsciiLower(def.option) +
                            " is not six hexadecimal digits, " +
                            ColorToText(ColorFromText(value)) + " is used",
                        ColorWithoutPrefix(value));
}

// True when the whole of `text` is a console integer: blanks, a sign, then decimal
// digits, or "$" and hexadecimal ones, or "%" and binary ones, then blanks; with
// `percent`, a "%" may end it.
bool IsWholeInteger(std::string_view text, bool percent) {
  text = TrimBlanks(text);
  // The size check leaves a lone "%" to the binary-prefix test, where the empty rest fails. With
  // `percent`, "12%" becomes "12", and "%101%" becomes binary "101".
  if (percent && text.size() > 1 && text.ends_with('%')) text.remove_suffix(1);
  // Only one sign is taken, and it comes before any "$" or "%", as in "-$FF". A blank after the
  // sign ("- 5") fails.
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  std::string_view digits = "0123456789";
  if (text.starts_with('$')) digits = "0123456789abcdefABCDEF", text.remove_prefix(1);
  else if (text.starts_with('%')) digits = "01", text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// The settings row of the unit that "%" after this row's number chooses, if any.
bool HasPercentUnit(const SettingDef& def) {
  // The unit row is looked up in the same group under the key plus " Unit".
  return FindSetting(def.group, std::string(def.key) + " Unit") != nullptr;
}

std::optional<std::string> IntegerWarning(const SettingDef& def, std::string_view value) {
  const bool percent = HasPercentUnit(def);
  if (IsWholeInteger(value, percent)) return std::nullopt;
  const std::string option = AsciiLower(def.option);
  const std::string_view trimmed = TrimBlanks(value);
  // A value with any digit ("2.5", "7px") is called not a whole number; one without digits is not
  // a number.
  const bool anyDigit = trimmed.find_first_of("0123456789") != std::string_view::npos;
  std::string read = std::to_string(ReadConsoleInteger(value));
  // The "%" is added back so the reported value keeps the unit the user chose.
  if (percent && trimmed.ends_with('%')) read += "%";
  return Quoted(value) + " for " + option + " is not " + (anyDigit ? "a whole number" : "a number") +
         ", " + read + " is used";
}

// The whole text read as a decimal with "." as the separator, in any locale; nullopt
// when some of it is not read.
std::optional<double> WholeDecimal(std::string_view text) {
  const std::string trimmed(TrimBlanks(text));
  // This check is needed because strtod on "" leaves `end` at the start, which is also the end, so
  // an empty text would read as 0.
  if (trimmed.empty()) return std::nullopt;
  // The locale is created once, on the first call. It makes "." the separator whatever locale the
  // process has set.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  char* end = nullptr;
  const double value = strtod_l(trimmed.c_str(), &end, cLocale);
  // Any text that is not read fails here: "1.5x" stops at "x", and "1,5" stops at ",".
  if (end != trimmed.c_str() + trimmed.size()) return std::nullopt;
  return value;
}

std::optional<std::string> DecimalWarning(const SettingDef& def, std::string_view value) {
  const std::string_view trimmed = TrimBlanks(value);
  // These three words are accepted in any case before the full read is tried.
  for (std::string_view word : {"+Infinity", "-Infinity", "NaN"})
    if (EqualsIgnoringCase(trimmed, word)) return std::nullopt;
  if (WholeDecimal(value)) return std::nullopt;
  char used[64];
  std::snprintf(used, sizeof used, "%.2f", static_cast<double>(ReadFloatValue(value)));
  std::string withPoint(trimmed);
  std::replace(withPoint.begin(), withPoint.end(), ',', '.');
  // A decimal point is suggested only for exactly one comma whose replacement reads whole: "1,5"
  // suggests "1.5", but "1,000,5" suggests nothing.
  const bool oneComma = std::ranges::count(trimmed, ',') == 1;
  return WithSuggestion(Quoted(value) + " for " + AsciiLower(def.option) +
                            " is not a number with a decimal point, " + used + " is used",
                        oneComma && WholeDecimal(withPoint) ? withPoint : std::string());
}

// A value that shows how an option is written.
std::string ExampleValue(const SettingDef& def) {
  switch (def.form) {
    case OptionForm::Integer:
      // An integer row with default 0 that turns something on shows 64 instead of 0.
      return def.numberDefault == 0 && def.turnsOn ? "64"
                                                   : std::to_string(static_cast<int64_t>(def.numberDefault));
    case OptionForm::Decimal: {
      char text[32];
      std::snprintf(text, sizeof text, "%g", def.numberDefault);
      return text;
    }
    case OptionForm::Keyword:
      return CodeToKeyword(def, static_cast<int32_t>(def.numberDefault));
    default:
      // An empty default or one with a blank gives "TEXT", so the example never needs quoting.
      return def.textDefault.empty() || def.textDefault.find(' ') != std::string_view::npos
                 ? "TEXT"
                 : std::string(def.textDefault);
  }
}

// The same for the console's own options that take a value.
std::string ExampleValue(std::string_view upperName) {
  const std::optional<ConsoleOption> option = FindConsoleOption(upperName);
  // An unknown name falls through to "FILE", just like the file options.
  if (option == ConsoleOption::Output) return "FOLDER";
  if (option == ConsoleOption::Conversion) return "png";
  if (option == ConsoleOption::Unused) return "VALUE";
  return "FILE";
}

}  // namespace

std::string UnknownOptionWarning(std::string_view typedName) {
  return WithSuggestion("unknown option " + EscapeForTerminal(typedName) + ", ignored",
                        SuggestOption(typedName));
}

std::string ValueForSwitchWarning(std::string_view optionName, std::string_view value) {
  return std::string(optionName) + " takes no value; " + Quoted(value) + " is ignored and " +
         std::string(optionName) + " applies";
}

std::optional<std::string> OptionValueWarning(const SettingDef& def, std::string_view value) {
  if (def.form == OptionForm::Keyword) return KeywordWarning(def, value);
  if (def.form == OptionForm::Integer) return IntegerWarning(def, value);
  if (def.form == OptionForm::Decimal) return DecimalWarning(def, value);
  if (IsColorSetting(def)) return ColorWarning(def, value);
  return std::nullopt;
}

std::string LooseArgumentWarning(std::string_view argument) {
  return "argument " + Quoted(argument) + " is neither an option nor a value, ignored";
}

std::string JoinedWordsWarning(std::string_view optionName, std::span<const std::string> words) {
  std::string list;
  // The words come out as 'a' 'b', each escaped and single-quoted, with one blank between them.
  for (const std::string& word : words) list += (list.empty() ? "'" : " '") + EscapeForTerminal(word) + "'";
  return "the words " + list + " are read as one value of " + std::string(optionName);
}

std::string ValueAfterEqualsWarning(std::string_view typedWord, std::string_view value) {
  const std::string word = EscapeForTerminal(typedWord);
  // "-c=png" with value "png" reads "-c=png is read as -c png". A word without "=" is repeated
  // whole.
  return word + " is read as " + word.substr(0, word.find('=')) + " " + EscapeForTerminal(value);
}

std::string NeedsValueReason(std::string_view typedName, const SettingDef* def,
                             std::string_view badValue) {
  const std::string name = AsciiLower(EscapeForTerminal(typedName));
  // Without a settings row, the console option is looked up by the upper-cased typed name.
  const std::string value = def ? ExampleValue(*def) : ExampleValue(AsciiUpper(typedName));
  std::string reason = name + " needs a value";
  if (!badValue.empty()) reason += ", not " + Quoted(badValue);
  // Long options show "--width=64" and short ones "-c png".
  reason += ": " + name + (name.starts_with("--") ? "=" : " ") + value;
  // A path that begins with "-" and is no option was most likely meant as the value.
  const std::string badName = AsciiUpper(badValue.substr(0, badValue.find('=')));
  // The "./" hint is given only for file or folder values whose bad value begins with "-" and
  // whose part before "=" names neither a console option nor a setting.
  if (value == "FILE" || value == "FOLDER")
    if (badValue.starts_with('-') && !FindConsoleOption(badName) && !FindOption(badName))
      reason += " (write a name that begins with \"-\" as ./" + EscapeForTerminal(badValue) + ")";
  return reason;
}

std::string FirstOnlyCommandWarning(std::string_view typedName) {
  return EscapeForTerminal(typedName) + " is a command only as the first parameter, ignored";
}

std::string NotInProfileWarning(std::string_view key) {
  return "option " + EscapeForTerminal(key) + " cannot be set in a profile, ignored";
}

std::string InProfile(std::string_view profile, size_t line, std::string_view warning) {
  // The line number is printed exactly as it is passed in.
  return "profile " + EscapeForTerminal(profile) + ", line " + std::to_string(line) + ": " +
         std::string(warning);
}

}  // namespace tolvane
