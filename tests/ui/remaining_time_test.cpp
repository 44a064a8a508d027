#include "ui/remaining_time.h"

#include <gtest/gtest.h>

#include "ui/progress_text.h"

namespace tolvane {
namespace {

TEST(RemainingTimeTest, TheFilesLeftAtTheRecentRateAndNeverSlowerThanTheSlowestSeen) {
  const struct {
    int64_t elapsedMs;
    int32_t done, total;
    RunRates rates;
    std::optional<int64_t> expected;
  } rows[] = {
      // 5 000 icons in 6.4 s on every core: at 1 s, 1 420 done, about 3 s to go.
      {1000, 1420, 5000, {1420, 1420}, 2521},
      {2000, 2850, 5000, {1430, 1400}, 1503},
      {300, 2, 5000, {6.7, 0}, std::nullopt},  // too early and too few files
      {300, 10, 100, {33.3, 33.3}, 2703},      // early, but a few files tell the rate
      {5000, 0, 10, {0, 0}, std::nullopt},     // nothing committed, no rate
      {10000, 50, 100, {0.5, 5}, 10000},       // a file that takes long: at most 50 / 5
      {10000, 50, 100, {0, 5}, 10000},
      {6400, 5000, 5000, {780, 700}, 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(EstimateRemainingMs(row.elapsedMs, row.done, row.total, row.rates), row.expected)
        << row.done << " of " << row.total << " in " << row.elapsedMs << " ms";
  // Shown in whole seconds: 2 521 ms read as about 3 s.
  EXPECT_EQ(FormatDuration(RoundedToSeconds(2521)), "00:00:03");
}

TEST(RemainingTimeTest, TheTrackerAveragesTheLastSecondsAndRemembersTheSlowest) {
  RateTracker tracker;
  // 1 420 files a second, seen every 15 ms.
  for (int64_t t = 15; t <= 1005; t += 15) tracker.Record(t, static_cast<int32_t>(t * 1420 / 1000));
  EXPECT_NEAR(tracker.Rates().recent, 1420, 30);
  EXPECT_NEAR(tracker.Rates().slowest, 1420, 30);

  // Ten files a second for five seconds, then a file that takes ten seconds.
  RateTracker stalled;
  for (int64_t t = 100; t <= 5000; t += 100) stalled.Record(t, static_cast<int32_t>(t / 100));
  EXPECT_NEAR(stalled.Rates().recent, 10, 0.5);
  for (int64_t t = 5100; t <= 15000; t += 100) stalled.Record(t, 50);
  EXPECT_LT(stalled.Rates().recent, 2);
  EXPECT_NEAR(stalled.Rates().slowest, 10, 0.5);
  // So the estimate stays at what the slowest rate seen needs for the 50 files left.
  EXPECT_NEAR(static_cast<double>(*EstimateRemainingMs(15000, 50, 100, stalled.Rates())), 5000, 300);
}

}  // namespace
}  // namespace tolvane
