// Texts of the conversion progress dialog: a shortened file line and the remaining time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolvane {

// `text` unchanged when it has at most `maxChars` characters; otherwise, with k the
// whole part of (maxChars - 3) / 2, its first k characters, "..." and its last k
// characters. Characters are counted as UTF-8 code points, so none is cut in two.
std::string ShortenMiddle(std::string_view text, int maxChars);

// `text` shortened with ShortenMiddle to the most characters for which `fits` holds
// (the text as it is when it fits whole; "..." when nothing shorter fits). `fits` must
// hold for every shorter result once it holds for a longer one, as a rendered width
// does.
std::string ShortenMiddleToFit(std::string_view text,
                               const std::function<bool(std::string_view)>& fits);

// A duration as hours, minutes and seconds of two digits or more joined by ":"
// ("00:01:01"); from one day on the days and "d:" come first and the hours are taken
// within the day ("1d:02:03:04"). Below one second the text is "00:00:00".
std::string FormatDuration(int64_t milliseconds);

// `milliseconds` rounded to the nearest whole second, for an estimate shown with
// FormatDuration (2 521 ms show as 00:00:03, not 00:00:02).
int64_t RoundedToSeconds(int64_t milliseconds);

}  // namespace tolvane
