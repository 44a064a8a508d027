/*
 * Turns option values and parameters that the console cannot take as written into the reasons and
 * warnings it prints. CheckOptionValue picks a check by the setting's form: keyword, integer,
 * decimal, or colour for text settings named "... Color". Each check parses the value itself
 * rather than trusting a library parser's leniency, and returns a ValueProblem. The other
 * functions compose fixed sentences, passing typed text through ShownName for standard error.
 */
#include "cli/option_problems.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

#include "cli/near_name.h"
#include "cli/option_names.h"
#include "cli/setting_checks.h"
#include "program/stderr_lines.h"
#include "settings/color_text.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// The bounds of a 32-bit setting, held as doubles so that numbers parsed far beyond them still
// compare without overflow.
constexpr double kLowestSetting = std::numeric_limits<int32_t>::min();
constexpr double kHighestSetting = std::numeric_limits<int32_t>::max();
constexpr double kFullTurn = 360;

std::string Shown(std::string_view text) { return ShownName(Stream::Err, text); }

std::string Quoted(std::string_view text) { return "\"" + Shown(text) + "\""; }

// An empty suggestion adds nothing, so callers may pass the empty result of a failed lookup
// directly.
std::string WithSuggestion(std::string text, std::string_view suggestion) {
  if (!suggestion.empty()) text.append("; did you mean ").append(suggestion).append("?");
  return text;
}

// "--jpg-quality=85.5", as the reasons begin.
std::string Typed(const SettingDef& def, std::string_view value) {
  return AsciiLower(def.option) + "=" + Shown(value);
}

// "%.0f" prints a whole number without exponent or fraction: -2147483648 rather than -2.14748e+09.
std::string NumberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// Every keyword of a list; an entry holds several when they share a code ("RLE|ZIP").
std::vector<std::string_view> KeywordsOf(KeywordList list) {
  std::vector<std::string_view> words;
  for (std::string_view entry : list) {
    while (true) {
      // An entry without a bar yields itself once. "RLE|ZIP" yields RLE and then ZIP.
      const size_t bar = entry.find('|');
      words.push_back(entry.substr(0, bar));
      if (bar == std::string_view::npos) break;
      entry.remove_prefix(bar + 1);
    }
  }
  return words;
}

std::optional<ValueProblem> KeywordProblem(const SettingDef& def, std::string_view value) {
  // The value is trimmed and upper-cased before it is compared with the keywords, so "  keep "
  // reads as KEEP.
  const std::string typed = AsciiUpper(TrimBlanks(value));
  const std::vector<std::string_view> words = KeywordsOf(def.inputKeywords);
  if (std::ranges::find(words, typed) != words.end()) return std::nullopt;
  // Named are the setting's own keywords; the compression settings also read the
  // other keywords of their shared list.
  const std::vector<std::string_view> own = KeywordsOf(def.keywords);
  std::string list;
  for (std::string_view word : own) list += (list.empty() ? "" : ", ") + AsciiLower(word);
  // The suggestion comes only from the setting's own keywords, the same ones the reason lists.
  const std::optional<size_t> nearest = NearestName(typed, own);
  return ValueProblem{
      .refused = true,
      .text = WithSuggestion(Typed(def, value) + ": unknown value (" + list + ")",
                             nearest ? AsciiLower(own[*nearest]) : std::string())};
}

// The colour settings are the text settings named "... Color".
bool IsColorSetting(const SettingDef& def) {
  // `field` holds a pointer to the Settings member that the row sets; a pointer to a string member
  // marks a text setting.
  return std::holds_alternative<std::string Settings::*>(def.field) && def.key.ends_with(" Color");
}

// A colour written with a web or C prefix ("#FF0000", "0xFF0000") means its digits.
std::string ColorWithoutPrefix(std::string_view text) {
  // A prefix is only stripped when the rest is a valid colour: "#FF0000" suggests FF0000, while
  // "#FF00" suggests nothing.
  for (std::string_view prefix : {"#", "0x", "0X"})
    if (text.starts_with(prefix) && IsColorText(text.substr(prefix.size())))
      return AsciiUpper(text.substr(prefix.size()));
  return {};
}

std::optional<ValueProblem> ColorProblem(const SettingDef& def, std::string_view value) {
  if (IsColorText(value)) return std::nullopt;
  return ValueProblem{
      .refused = true,
      .text = WithSuggestion(Typed(def, value) +
                                 ": not a colour of six hexadecimal digits (RRGGBB, such as FF8000)",
                             ColorWithoutPrefix(value))};
}

// A console integer read whole: blanks, a sign, then decimal digits, or "$" and
// hexadecimal ones, or "%" and binary ones, then blanks; with `percent`, a "%" may end
// it. Its value, however large (held as a double, which is exact within any range a
// setting has); nullopt when some of the text is not read.
std::optional<double> WholeInteger(std::string_view text, bool percent) {
  text = TrimBlanks(text);
  // The trailing "%" is removed before the prefix test, so with `percent`, "%101%" reads as binary
  // 5. A lone "%" is kept, read as a binary prefix with no digits, and refused.
  if (percent && text.size() > 1 && text.ends_with('%')) text.remove_suffix(1);
  bool negative = false;
  if (text.starts_with('+') || text.starts_with('-')) negative = text.front() == '-', text.remove_prefix(1);
  int base = 10;
  if (text.starts_with('$')) base = 16, text.remove_prefix(1);
  else if (text.starts_with('%')) base = 2, text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  for (const char c : text) {
    // 99 marks any character that is no hexadecimal digit. It is never below a base, so the test
    // below refuses it, just as it refuses '9' in binary or 'A' in decimal.
    int digit = 99;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  // Traced: "  -$1F " is trimmed to "-$1F", marked negative, read in base 16 as 31, and returned
  // as -31.
  return negative ? -value : value;
}

// The settings row of the unit that "%" after this row's number chooses, if any.
bool HasPercentUnit(const SettingDef& def) {
  // The unit row is named after this row's key with " Unit" added, in the same group.
  return FindSetting(def.group, std::string(def.key) + " Unit") != nullptr;
}

// A row whose minimum and maximum are both 0 has no range.
bool HasRange(const SettingDef& def) { return def.minimum != 0 || def.maximum != 0; }

// A value that shows how an option is written.
std::string ExampleValue(const SettingDef& def) {
  switch (def.form) {
    case OptionForm::Integer:
      // An integer setting whose default is 0 and that has turnsOn set is shown with 64 as its
      // example; others show their default.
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
      // An empty text default, or one with a space, gives "TEXT", so the example stays a single
      // word.
      return def.textDefault.empty() || def.textDefault.find(' ') != std::string_view::npos
                 ? "TEXT"
                 : std::string(def.textDefault);
  }
}

std::optional<ValueProblem> IntegerProblem(const SettingDef& def, std::string_view value) {
  const std::optional<double> number = WholeInteger(value, HasPercentUnit(def));
  if (!number) {
    // "abc" is "not a number", while "12abc" is "not a whole number".
    const bool anyDigit = TrimBlanks(value).find_first_of("0123456789") != std::string_view::npos;
    return ValueProblem{.refused = true,
                        .text = Typed(def, value) + ": not " + (anyDigit ? "a whole number" : "a number") +
                                ", such as " + AsciiLower(def.option) + "=" + ExampleValue(def)};
  }
  const bool fits = *number >= kLowestSetting && *number <= kHighestSetting;
  // The run checks these settings itself, and says so in its error line when it uses one.
  const bool checkedByRun = !OptionErrorMessage(def).empty();
  // A setting the run checks accepts anything within 32 bits here. Beyond that it is refused
  // below, against the 32-bit range rather than its own.
  if (checkedByRun && fits) return std::nullopt;
  const double lowest = HasRange(def) && !checkedByRun ? def.minimum : kLowestSetting;
  const double highest = HasRange(def) && !checkedByRun ? def.maximum : kHighestSetting;
  // For a setting the run does not check, its own range applies, or else the 32-bit one. Out of
  // range is only a warning: --threshold=300 with 0 to 255 uses 255.
  if (*number >= lowest && *number <= highest) return std::nullopt;
  const std::string range = NumberText(lowest) + " to " + NumberText(highest);
  if (checkedByRun)
    return ValueProblem{.refused = true,
                        .text = Typed(def, value) + ": outside " + range + ", the numbers a setting holds"};
  // An angle outside a turn means the same angle within one: -90 turns as 270 does.
  const bool angle = HasRange(def) && def.minimum == 0 && def.maximum == kFullTurn;
  // The double fmod maps any number into 0 to 360: 450 gives 90 and -90 gives 270.
  const double used = angle ? std::fmod(std::fmod(*number, kFullTurn) + kFullTurn, kFullTurn)
                            : std::clamp(*number, lowest, highest);
  return ValueProblem{.text = Typed(def, value) + ": outside " + range + ", " + NumberText(used) + " is used",
                      .used = used};
}

// The whole text read as a decimal with "." as the separator, in any locale; nullopt
// when some of it is not read.
std::optional<double> WholeDecimal(std::string_view text) {
  const std::string trimmed(TrimBlanks(text));
  if (trimmed.empty()) return std::nullopt;
  // The "C" numeric locale is created once and passed to strtod_l, so "." is the separator
  // whatever locale the process uses.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  char* end = nullptr;
  const double value = strtod_l(trimmed.c_str(), &end, cLocale);
  // The whole trimmed text must be read: "1.5x" stops before "x" and gives nothing.
  if (end != trimmed.c_str() + trimmed.size()) return std::nullopt;
  return value;
}

std::optional<ValueProblem> DecimalProblem(const SettingDef& def, std::string_view value) {
  const std::string_view trimmed = TrimBlanks(value);
  // These three words are accepted, ignoring case, before any parsing.
  for (std::string_view word : {"+Infinity", "-Infinity", "NaN"})
    if (EqualsIgnoringCase(trimmed, word)) return std::nullopt;
  if (WholeDecimal(value)) return std::nullopt;
  std::string withPoint(trimmed);
  std::replace(withPoint.begin(), withPoint.end(), ',', '.');
  // A comma is only suggested as a point when there is exactly one and the result reads: "85,5"
  // suggests 85.5, "1,000,5" suggests nothing.
  const bool oneComma = std::ranges::count(trimmed, ',') == 1;
  return ValueProblem{
      .refused = true,
      .text = WithSuggestion(Typed(def, value) + ": not a number with a decimal point, such as " +
                                 AsciiLower(def.option) + "=" + ExampleValue(def),
                             oneComma && WholeDecimal(withPoint) ? withPoint : std::string())};
}

// The same for the console's own options that take a value.
std::string ExampleValue(std::string_view upperName) {
  // Anything other than output, conversion or unused options falls back to "FILE", which covers
  // --input and --profile.
  const std::optional<ConsoleOption> option = FindConsoleOption(upperName);
  if (option == ConsoleOption::Output) return "FOLDER";
  if (option == ConsoleOption::Conversion) return "png";
  if (option == ConsoleOption::Unused) return "VALUE";
  return "FILE";
}

}  // namespace

std::string UnknownOptionReason(std::string_view typedWord) {
  return WithSuggestion(Shown(typedWord) + ": unknown option", SuggestOption(typedWord));
}

std::string UnknownLetterReason(std::string_view typedWord, char letter) {
  // The letter goes through ShownName as a one-character text, like the rest of the word.
  return Shown(typedWord) + ": unknown option -" + Shown(std::string_view(&letter, 1));
}

std::string ValueForSwitchWarning(std::string_view optionName, std::string_view value) {
  return std::string(optionName) + " takes no value; " + Quoted(value) + " is ignored and " +
         std::string(optionName) + " applies";
}

std::optional<ValueProblem> CheckOptionValue(const SettingDef& def, std::string_view value) {
  // The form decides first. Colour settings are text settings, so they are recognised only after
  // the three forms. Other texts and flags always pass.
  if (def.form == OptionForm::Keyword) return KeywordProblem(def, value);
  if (def.form == OptionForm::Integer) return IntegerProblem(def, value);
  if (def.form == OptionForm::Decimal) return DecimalProblem(def, value);
  if (IsColorSetting(def)) return ColorProblem(def, value);
  return std::nullopt;
}

std::optional<std::string> EmptyValueWarning(const SettingDef& def) {
  // Integer and decimal settings fall back to "0", keywords to the keyword of code 0, colours to
  // "000000".
  std::string used = "0";
  if (def.form == OptionForm::Keyword) used = CodeToKeyword(def, 0);
  else if (IsColorSetting(def)) used = "000000";
  else if (def.form == OptionForm::Text || def.form == OptionForm::Flag) return std::nullopt;
  return AsciiLower(def.option) + " has no value, " + used + " is used";
}

std::string LooseArgumentWarning(std::string_view argument) {
  return "argument " + Quoted(argument) + " is neither an option nor a value, ignored";
}

std::string JoinedWordsWarning(std::string_view optionName, std::span<const std::string> words) {
  std::string list;
  // Each word is shown in single quotes, separated by spaces: 'a' 'b c'.
  for (const std::string& word : words) list += (list.empty() ? "'" : " '") + Shown(word) + "'";
  return "the words " + list + " are read as one value of " + std::string(optionName);
}

std::string ValueAfterEqualsWarning(std::string_view typedWord, std::string_view value) {
  const std::string word = Shown(typedWord);
  // The shown word is cut at its first "=": "-c=png is read as -c png".
  return word + " is read as " + word.substr(0, word.find('=')) + " " + Shown(value);
}

std::string NeedsValueReason(std::string_view typedName, const SettingDef* def,
                             std::string_view badValue) {
  const std::string name = AsciiLower(Shown(typedName));
  // With no settings row, the console overload of ExampleValue is used, which needs the upper-case
  // name.
  const std::string value = def ? ExampleValue(*def) : ExampleValue(AsciiUpper(typedName));
  std::string reason = name + " needs a value";
  if (!badValue.empty()) reason += ", not " + Quoted(badValue);
  // Long names take the example after "=", short ones after a space: "--width=64", "-o FOLDER".
  reason += ": " + name + (name.starts_with("--") ? "=" : " ") + value;
  // A path that begins with "-" and is no option was most likely meant as the value.
  const std::string badName = AsciiUpper(badValue.substr(0, badValue.find('=')));
  // The hint is only added for file and folder options whose bad value is no known option: "-o
  // -out" adds "(write a name that begins with "-" as ./-out)".
  if (value == "FILE" || value == "FOLDER")
    if (badValue.starts_with('-') && !FindConsoleOption(badName) && !FindOption(badName))
      reason += " (write a name that begins with \"-\" as ./" + Shown(badValue) + ")";
  return reason;
}

std::string FirstOnlyCommandWarning(std::string_view typedName) {
  return Shown(typedName) + " is a command only as the first parameter, ignored";
}

std::string NotInProfileWarning(std::string_view key) {
  return "option " + Shown(key) + " cannot be set in a profile, ignored";
}

std::string InProfile(std::string_view profile, size_t line, std::string_view text) {
  return "profile " + Shown(profile) + ", line " + std::to_string(line) + ": " + std::string(text);
}

}  // namespace tolvane
