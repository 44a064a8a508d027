#include "platform/unicode_case.h"

#include <glib.h>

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

// `text` must be valid UTF-8.
std::string MapValid(std::string_view text, gchar* (*map)(const gchar*, gssize)) {
  if (text.empty()) return {};
  const GlibText mapped(map(text.data(), static_cast<gssize>(text.size())));
  return mapped ? std::string(mapped.get()) : std::string();
}

}  // namespace

std::string UnicodeUpper(std::string_view text) {
  return IsValidUtf8(text) ? MapValid(text, g_utf8_strup) : AsciiUpper(text);
}

std::string UnicodeLower(std::string_view text) {
  return IsValidUtf8(text) ? MapValid(text, g_utf8_strdown) : AsciiLower(text);
}

std::string UnicodeTitle(std::string_view text) {
  if (text.empty()) return {};
  if (!IsValidUtf8(text)) return AsciiUpper(text.substr(0, 1)) + AsciiLower(text.substr(1));
  const size_t firstLength = static_cast<size_t>(g_utf8_offset_to_pointer(text.data(), 1) - text.data());
  return MapValid(text.substr(0, firstLength), g_utf8_strup) +
         MapValid(text.substr(firstLength), g_utf8_strdown);
}

}  // namespace tolvane
