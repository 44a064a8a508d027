/*
 * Shortens a UTF-8 line in its middle, either to a number of characters or to whatever a caller's
 * test accepts, and formats millisecond durations as clock text. ShortenMiddleToFit searches for
 * the limit that it hands to ShortenMiddle, and both count characters through CharacterStarts.
 */
#include "ui/progress_text.h"

#include <cstdio>
#include <vector>

namespace tolvane {
namespace {

// Byte offsets at which the UTF-8 characters of `text` begin; continuation bytes
// never begin one.
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

}  // namespace

std::string ShortenMiddle(std::string_view text, int maxChars) {
  const std::vector<size_t> starts = CharacterStarts(text);
  const size_t count = starts.size();
  if (maxChars >= 0 && count <= static_cast<size_t>(maxChars)) return std::string(text);
  // Example: maxChars 10 keeps (10 - 3) / 2 = 3 characters on each side, so "abcdefghijkl" becomes
  // "abc...jkl". A maxChars of 4 or less, or a negative one, keeps none and gives "..." alone.
  const size_t keep = maxChars > 3 ? static_cast<size_t>((maxChars - 3) / 2) : 0;
  std::string result(text.substr(0, keep < count ? starts[keep] : text.size()));
  result += "...";
  if (keep > 0) result += text.substr(starts[count - keep]);
  return result;
}

std::string ShortenMiddleToFit(std::string_view text,
                               const std::function<bool(std::string_view)>& fits) {
  if (fits(text)) return std::string(text);
  // The longest limit that still fits, between "..." alone and the whole text.
  int low = 3;
  // Invariant: a limit of low is accepted, since 3 yields "..." as the fallback, and high, the
  // whole text, does not fit.
  int high = static_cast<int>(CharacterStarts(text).size());
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    if (fits(ShortenMiddle(text, middle)))
      low = middle;
    else
      high = middle;
  }
  return ShortenMiddle(text, low);
}

// Adding 500 before the truncating division rounds halves up: 1 499 gives 1 000, and 1 500 gives 2
// 000.
int64_t RoundedToSeconds(int64_t milliseconds) { return (milliseconds + 500) / 1000 * 1000; }

std::string FormatDuration(int64_t milliseconds) {
  if (milliseconds < 1000) return "00:00:00";
  const int64_t seconds = milliseconds / 1000;
  const int64_t days = seconds / 86400;
  // Hours wrap at 24 only when days are shown: 90 000 s gives 1d:01:00:00, while 86 399 s stays
  // 23:59:59.
  const int64_t hours = days > 0 ? (seconds / 3600) % 24 : seconds / 3600;
  const int64_t minutes = (seconds / 60) % 60;
  char text[64];
  if (days > 0)
    std::snprintf(text, sizeof text, "%lldd:%02lld:%02lld:%02lld", static_cast<long long>(days),
                  static_cast<long long>(hours), static_cast<long long>(minutes),
                  static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace tolvane
