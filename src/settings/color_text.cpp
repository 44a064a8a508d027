/*
 * Converts colour texts of six hexadecimal digits to and from Rgb values, reading each component
 * from its own pair of digits.
 */
#include "settings/color_text.h"

#include <cstdio>

namespace tolvane {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A pair that starts with a non-hexadecimal character reads 0. Two digits give at most 255, so the
// cast keeps the value.
uint8_t ReadPair(std::string_view pair) {
  int value = 0;
  for (char c : pair) {
    const int digit = HexDigit(c);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace

bool IsColorText(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (HexDigit(c) < 0) return false;
  return true;
}

Rgb ColorFromText(std::string_view text) {
  if (text.size() != 6) return {};
  return {ReadPair(text.substr(0, 2)), ReadPair(text.substr(2, 2)), ReadPair(text.substr(4, 2))};
}

std::string ColorToText(Rgb color) {
  // Six digits and the terminating zero fit in eight bytes.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", color.red, color.green, color.blue);
  return buffer;
}

}  // namespace tolvane
