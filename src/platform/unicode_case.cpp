#include "platform/unicode_case.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "text/string_util.h"

namespace tolvane {
namespace {

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GlibText = std::unique_ptr<gchar, GFreeDeleter>;

// GLib rejects embedded NULs as well as malformed sequences here.
bool IsValidUtf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Text that needs GLib: valid UTF-8 beyond ASCII. ASCII letters map alike in every
// locale but the Turkic ones, where GLib would turn "i" into a dotted capital; a file
// name's ASCII letters stay ASCII instead, and most runs never load GLib at all.
bool NeedsUnicodeMapping(std::string_view text) {
  const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  return !std::all_of(text.begin(), text.end(), isAscii) && IsValidUtf8(text);
}

// `text` must be valid UTF-8.
std::string MapValid(std::string_view text, gchar* (*map)(const gchar*, gssize)) {
  if (text.empty()) return {};
  const GlibText mapped(map(text.data(), static_cast<gssize>(text.size())));
  return mapped ? std::string(mapped.get()) : std::string();
}

}  // namespace

std::string UnicodeUpper(std::string_view text) {
  return NeedsUnicodeMapping(text) ? MapValid(text, g_utf8_strup) : AsciiUpper(text);
}

std::string UnicodeLower(std::string_view text) {
  return NeedsUnicodeMapping(text) ? MapValid(text, g_utf8_strdown) : AsciiLower(text);
}

std::string UnicodeTitle(std::string_view text) {
  if (text.empty()) return {};
  if (!NeedsUnicodeMapping(text)) return AsciiUpper(text.substr(0, 1)) + AsciiLower(text.substr(1));
  const size_t firstLength = static_cast<size_t>(g_utf8_offset_to_pointer(text.data(), 1) - text.data());
  return MapValid(text.substr(0, firstLength), g_utf8_strup) +
         MapValid(text.substr(firstLength), g_utf8_strdown);
}

}  // namespace tolvane
