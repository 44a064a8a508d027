// Small string helpers shared by every module. Case folding here is ASCII only, which
// is what keys, keywords, option names and tokens need; letters of names and paths are
// case-mapped through platform/unicode_case.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Position of the first occurrence of `needle` in `text` at or after `from`, comparing
// ASCII letters without regard to case; npos when none.
size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from = 0);

// Every occurrence of `needle` (compared without regard to ASCII case) replaced by
// `replacement`, scanning left to right past each inserted replacement.
std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view needle,
                                   std::string_view replacement);

// `text` without the spaces and tabs at both ends.
std::string_view TrimBlanks(std::string_view text);

// A number in hexadecimal as reasons show offsets: "0x1A0".
std::string HexNumber(uint64_t value);

// Converts ISO 8859-1 bytes to UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// Converts UTF-16 little-endian bytes to UTF-8; a surrogate without its pair becomes
// U+FFFD and an odd last byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes);

}  // namespace tolvane
