#include "cli/option_warnings.h"

#include <vector>

#include "cli/near_name.h"
#include "cli/option_names.h"
#include "cli/stderr_lines.h"
#include "settings/color_text.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + EscapeForTerminal(text) + "\"";
}

std::string WithSuggestion(std::string text, std::string_view suggestion) {
  if (!suggestion.empty()) text.append("; did you mean ").append(suggestion).append("?");
  return text;
}

// Every keyword of a list; an entry holds several when they share a code ("RLE|ZIP").
std::vector<std::string_view> KeywordsOf(KeywordList list) {
  std::vector<std::string_view> words;
  for (std::string_view entry : list) {
    while (true) {
      const size_t bar = entry.find('|');
      words.push_back(entry.substr(0, bar));
      if (bar == std::string_view::npos) break;
      entry.remove_prefix(bar + 1);
    }
  }
  return words;
}

std::optional<std::string> KeywordWarning(const SettingDef& def, std::string_view value) {
  const std::string typed = AsciiUpper(TrimBlanks(value));
  const std::vector<std::string_view> words = KeywordsOf(def.inputKeywords);
  for (std::string_view word : words)
    if (word == typed) return std::nullopt;
  const std::optional<size_t> nearest = NearestName(typed, words);
  return WithSuggestion("unknown keyword " + Quoted(value) + " for " + AsciiLower(def.option) +
                            ", " + CodeToKeyword(def, 0) + " is used",
                        nearest ? AsciiLower(words[*nearest]) : std::string());
}

// The colour settings are the text settings named "... Color".
bool IsColorSetting(const SettingDef& def) {
  return std::holds_alternative<std::string Settings::*>(def.field) && def.key.ends_with(" Color");
}

// A colour written with a web or C prefix ("#FF0000", "0xFF0000") means its digits.
std::string ColorWithoutPrefix(std::string_view text) {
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
  if (IsColorSetting(def)) return ColorWarning(def, value);
  return std::nullopt;
}

std::string LooseArgumentWarning(std::string_view argument) {
  return "argument " + Quoted(argument) + " is neither an option nor a value, ignored";
}

std::string FirstOnlyCommandWarning(std::string_view typedName) {
  return EscapeForTerminal(typedName) + " is a command only as the first parameter, ignored";
}

std::string NotInProfileWarning(std::string_view key) {
  return "option " + EscapeForTerminal(key) + " cannot be set in a profile, ignored";
}

std::string InProfile(std::string_view profile, size_t line, std::string_view warning) {
  return "profile " + EscapeForTerminal(profile) + ", line " + std::to_string(line) + ": " +
         std::string(warning);
}

}  // namespace tolvane
