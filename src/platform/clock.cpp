#include "platform/clock.h"

namespace tolvane {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int32_t LocalNowSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(now + local.tm_gmtoff);
}

std::time_t LocalSecondsToTime(int32_t localSeconds) {
  // Read the seconds as a broken-down local time and let mktime apply the zone.
  const std::time_t asUtc = localSeconds;
  std::tm fields{};
  gmtime_r(&asUtc, &fields);
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

}  // namespace tolvane
