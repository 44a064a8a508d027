/*
 * Finds one value in theme.cfg text by plain substring searches: the bracketed section line, then
 * a key at the start of a CR LF line before the next "[", then the text after the first "=",
 * trimmed by TrimChar.
 */
#include "ui/theme_config.h"

#include <algorithm>

#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Strips `c` from both ends only; text made of nothing but `c` gives an empty view. For "  ab "
// and ' ': first is 2, last is 3, giving "ab".
std::string_view TrimChar(std::string_view text, char c) {
  const size_t first = text.find_first_not_of(c);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(c) - first + 1);
}

}  // namespace

std::string ConfigValue(std::string_view text, std::string_view section, std::string_view key) {
  const std::string sectionLine = "[" + std::string(section) + "]";
  const size_t sectionStart = FindIgnoringCase(text, sectionLine);
  if (sectionStart == std::string_view::npos) return {};
  // With no later "[", npos becomes the text's size, so the section runs to the end of the text.
  const size_t sectionEnd = std::min(text.find('[', sectionStart + 1), text.size());

  // The key is searched as CR LF plus key, so it must start a line, and a longer key that begins
  // with it also matches.
  const size_t keyLine = FindIgnoringCase(text, std::string(kLineEnd) + std::string(key), sectionStart);
  if (keyLine == std::string_view::npos || keyLine >= sectionEnd) return {};
  const size_t lineStart = keyLine + kLineEnd.size();
  const size_t lineEnd = text.find(kLineEnd, lineStart);
  if (lineEnd == std::string_view::npos) return {};
  const std::string_view line = text.substr(lineStart, lineEnd - lineStart);

  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view value = line.substr(equals + 1);
  value = value.substr(0, value.find('='));
  // Each pass strips only its own character: " \tv " loses its spaces to "\tv", then its tab to
  // "v".
  for (char c : {' ', '\t', '\r', '\n'}) value = TrimChar(value, c);
  return std::string(value);
}

}  // namespace tolvane
