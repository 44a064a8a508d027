/*
 * Cuts typed extension text down to lowercase ASCII letters and digits, taken from its first 12
 * characters.
 */
#include "ui/online/clean_extension.h"

#include "platform/unicode_case.h"

namespace tolvane {
namespace {

constexpr size_t kKeptCharacters = 12;

bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

}  // namespace

std::string CleanExtension(std::string_view text) {
  const std::string lower = UnicodeLower(text);
  std::string clean;
  size_t characters = 0;
  for (const unsigned char byte : lower) {
    // Characters are counted by their lead bytes, so a two-byte letter counts once; the 13th lead
    // byte stops the loop, and non-ASCII bytes never reach the result.
    if (StartsCharacter(byte) && ++characters > kKeptCharacters) break;
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z'))
      clean.push_back(static_cast<char>(byte));
  }
  return clean;
}

}  // namespace tolvane
