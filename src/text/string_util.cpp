/*
 * Provides ASCII-only case helpers and builds case-insensitive search and replace on them. It also
 * trims blanks, formats hex numbers, and converts Latin-1 and UTF-16LE bytes to UTF-8. Both
 * conversions decode the input into code points and hand each one to a single shared UTF-8
 * encoder.
 */
#include "text/string_util.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace tolvane {
namespace {

// Only a–z and A–Z change. Bytes of 0x80 and above pass through untouched, so UTF-8 sequences
// survive case folding.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Chooses 1 to 4 bytes by the range of the code point. For example, U+00E9 gives 0xC0|(0xE9>>6) =
// 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), UpperAscii);
  return result;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), LowerAscii);
  return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from) {
  // An empty needle yields npos. ReplaceAllIgnoringCase therefore returns the text unchanged
  // instead of looping forever.
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  // After the size check, `i + needle.size()` cannot overflow. A `from` past the end finds
  // nothing.
  for (size_t i = from; i + needle.size() <= text.size(); ++i)
    if (EqualsIgnoringCase(text.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view needle,
                                   std::string_view replacement) {
  std::string result;
  size_t start = 0;
  for (size_t at = FindIgnoringCase(text, needle); at != std::string_view::npos;
       at = FindIgnoringCase(text, needle, start)) {
    result.append(text.substr(start, at - start)).append(replacement);
    start = at + needle.size();
  }
  result.append(text.substr(start));
  return result;
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // An empty or all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string HexNumber(uint64_t value) {
  // "0x", 16 hex digits and the terminating NUL need 19 bytes, so 24 always fit.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string result;
  result.reserve(bytes.size());
  // Each byte is the code point of the same value, so bytes from 0x80 up become two UTF-8 bytes.
  for (unsigned char c : bytes) AppendUtf8(result, c);
  return result;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto unit = [bytes](size_t i) {
    return static_cast<char32_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                 static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  };
  // Integer division drops an odd last byte.
  const size_t units = bytes.size() / 2;
  std::string result;
  result.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    const char32_t code = unit(i);
    // A high surrogate followed by a low one forms a single code point. For example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i then skips the low unit.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) < 0xE000) {
      AppendUtf8(result, 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else {
      // A surrogate without its partner, high or low, becomes U+FFFD.
      AppendUtf8(result, code >= 0xD800 && code < 0xE000 ? kReplacement : code);
    }
  }
  return result;
}

}  // namespace tolvane
