// The local wall clock as the settings and the file naming see it.
#pragma once

#include <cstdint>
#include <ctime>

namespace tolvane {

// The current local date and time as seconds since 1970-01-01 00:00:00, counted on
// the local clock (no time-zone conversion), as settings dates store it.
int32_t LocalNowSeconds();

// Broken-down local time of now.
std::tm LocalNow();

// Converts a settings date (local seconds) back to a point in time (UTC seconds).
std::time_t LocalSecondsToTime(int32_t localSeconds);

}  // namespace tolvane
