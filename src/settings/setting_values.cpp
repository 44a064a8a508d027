/*
 * Converts setting values between text and the `Settings` fields that table rows point to. Plain
 * integers are read like atoi, with 32-bit wraparound, while console integers also take "$"
 * hexadecimal and "%" binary. Floats are read in the C locale and also accept the Infinity and NaN
 * spellings. Reading and formatting pick the conversion from the type of the row's member pointer
 * through std::visit. ApplyOptionValue converts a console value by the row's form and then sets
 * the row's switch.
 */
#include "settings/setting_values.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <type_traits>

#include "text/string_util.h"

namespace tolvane {
namespace {

// 99 exceeds every base used (2, 10, 16), so any non-digit ends ReadDigits.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads digits of `base` from `text` at `pos`, wrapping like a 32-bit register.
uint32_t ReadDigits(std::string_view text, size_t pos, int base) {
  // Unsigned arithmetic wraps modulo 2^32, so overlong input never overflows. Reading stops at the
  // first character that is not a digit of `base`, and no digits gives 0.
  uint32_t value = 0;
  for (; pos < text.size() && DigitValue(text[pos]) < base; ++pos)
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(DigitValue(text[pos]));
  return value;
}

// Skips what isspace() counts as blank, as atoi does.
size_t SkipBlanks(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
    ++pos;
  return pos;
}

// Reads an optional sign at `pos`; returns true for "-".
bool ReadSign(std::string_view text, size_t& pos) {
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) return text[pos++] == '-';
  return false;
}

int32_t Signed(uint32_t magnitude, bool negative) {
  // Negation is done modulo 2^32 before the cast. "-5" gives 0xFFFFFFFB, which is -5, and
  // "-2147483648" gives INT32_MIN.
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

}  // namespace

int32_t ReadIntegerValue(std::string_view text) {
  size_t pos = SkipBlanks(text);
  const bool negative = ReadSign(text, pos);
  return Signed(ReadDigits(text, pos, 10), negative);
}

int32_t ReadConsoleInteger(std::string_view text) {
  // Only spaces and tabs are skipped here, unlike SkipBlanks. The sign comes before the base
  // prefix, so "-$10" reads as -16.
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  const bool negative = ReadSign(text, pos);
  int base = 10;
  // "%101" reads as 5 in binary.
  if (pos < text.size() && text[pos] == '$') base = 16, ++pos;
  else if (pos < text.size() && text[pos] == '%') base = 2, ++pos;
  return Signed(ReadDigits(text, pos, base), negative);
}

float ReadFloatValue(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (EqualsIgnoringCase(trimmed, "+Infinity")) return std::numeric_limits<float>::infinity();
  if (EqualsIgnoringCase(trimmed, "-Infinity")) return -std::numeric_limits<float>::infinity();
  if (EqualsIgnoringCase(trimmed, "NaN")) return std::numeric_limits<float>::quiet_NaN();
  // atof in the C locale, whatever locale the process runs in.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  // strtod_l needs a NUL-terminated string, which a string_view need not be. strtod itself skips
  // the leading blanks, and text it cannot read gives 0.
  const std::string copy(text);
  return static_cast<float>(strtod_l(copy.c_str(), nullptr, cLocale));
}

std::string FormatFloatValue(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Infinity" : "-Infinity";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
  // "%f" follows the C locale that the program never changes, so "." is the separator.
  return buffer;
}

std::string FormatSettingValue(const Settings& settings, const SettingDef& def) {
  return std::visit(
      [&](auto member) -> std::string {
        using T = std::remove_cvref_t<decltype(settings.*member)>;
        if constexpr (std::is_same_v<T, std::string>) return settings.*member;
        else if constexpr (std::is_same_v<T, float>) return FormatFloatValue(settings.*member);
        else return std::to_string(static_cast<int32_t>(settings.*member));
      },
      def.field);
}

void ReadSettingValue(Settings& settings, const SettingDef& def, std::string_view text) {
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(settings.*member)>;
        // No range check is made here. An int8_t field keeps only the low byte, so "300" stores
        // 44.
        if constexpr (std::is_same_v<T, std::string>) settings.*member = std::string(TrimBlanks(text));
        else if constexpr (std::is_same_v<T, float>) settings.*member = ReadFloatValue(text);
        else settings.*member = static_cast<T>(ReadIntegerValue(text));
      },
      def.field);
}

void SetNumericSetting(Settings& settings, const SettingDef& def, double value) {
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(settings.*member)>;
        // A text field is left unchanged.
        if constexpr (!std::is_same_v<T, std::string>) settings.*member = static_cast<T>(value);
      },
      def.field);
}

void ApplyOptionValue(Settings& settings, const SettingDef& def, std::string_view value) {
  switch (def.form) {
    case OptionForm::None:
      return;
    case OptionForm::Integer: {
      // A number with a unit setting beside it ("Image Width Unit") takes "%" after it
      // as the unit percent: "--width=50%".
      const std::string_view trimmed = TrimBlanks(value);
      // Requiring more than one character keeps a lone "%" from being taken as a unit. It then
      // reads as a binary prefix with no digits, giving 0.
      const SettingDef* unit = trimmed.size() > 1 && trimmed.ends_with('%')
                                   ? FindSetting(def.group, std::string(def.key) + " Unit")
                                   : nullptr;
      if (unit) {
        // The unit row's field gets the code of "PERCENT", and "50%" continues as "50". Without a
        // unit row, ReadConsoleInteger stops at the "%" and still reads 50.
        SetNumericSetting(settings, *unit, KeywordToCode(unit->inputKeywords, "PERCENT"));
        value = trimmed.substr(0, trimmed.size() - 1);
      }
      SetNumericSetting(settings, def, ReadConsoleInteger(value));
      break;
    }
    case OptionForm::Decimal:
      SetNumericSetting(settings, def, ReadFloatValue(value));
      break;
    case OptionForm::Keyword:
      SetNumericSetting(settings, def, KeywordToCode(def.inputKeywords, TrimBlanks(value)));
      break;
    case OptionForm::Text:
      // The value is stored untrimmed, and a row whose field is not text is ignored.
      if (auto* member = std::get_if<std::string Settings::*>(&def.field))
        settings.**member = std::string(value);
      break;
    case OptionForm::Flag:
      SetNumericSetting(settings, def, def.flagValue);
      break;
  }
  // Every form except None, which returns early, also sets the switch.
  if (def.turnsOn) settings.*def.turnsOn = def.switchValue;
}

}  // namespace tolvane
