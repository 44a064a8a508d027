// Colour settings are stored as six hexadecimal digits, red first ("FF8000").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// True for exactly six hexadecimal digits, the only form that reads as it says.
bool IsColorText(std::string_view text);

// Exactly six characters, read in pairs; a pair stops at its first non-hexadecimal
// character ("1Z" reads 1). Any other length gives black.
Rgb ColorFromText(std::string_view text);

// Two upper-case hexadecimal digits per component, red first.
std::string ColorToText(Rgb color);

}  // namespace tolvane
