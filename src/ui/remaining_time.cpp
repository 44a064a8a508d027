#include "ui/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace tolvane {
namespace {

constexpr int32_t kFewFiles = 3;         // files committed before an estimate is shown...
constexpr int64_t kFirstEstimateMs = 1000;  // ...or time passed, whichever comes first
constexpr int64_t kWindowMs = 3000;      // the span of the moving average
constexpr int64_t kShortestSpanMs = 200;  // rates over less are too noisy to keep as slowest

}  // namespace

std::optional<int64_t> EstimateRemainingMs(int64_t elapsedMs, int32_t done, int32_t total,
                                           const RunRates& rates) {
  if (done >= total) return 0;
  if (done < kFewFiles && elapsedMs < kFirstEstimateMs) return std::nullopt;
  if (rates.recent <= 0 && rates.slowest <= 0) return std::nullopt;
  const double left = total - done;
  double seconds = rates.recent > 0 ? left / rates.recent : HUGE_VAL;
  if (rates.slowest > 0) seconds = std::min(seconds, left / rates.slowest);
  return static_cast<int64_t>(std::llround(seconds * 1000));
}

void RateTracker::Record(int64_t elapsedMs, int32_t done) {
  const bool committed = done > samples_.back().done;
  if (committed) samples_.push_back({elapsedMs, done});
  // The oldest sample stays while the next one is still old enough to start the window.
  while (samples_.size() > 2 && elapsedMs - samples_[1].elapsedMs >= kWindowMs) samples_.pop_front();
  const Sample& start = samples_.front();
  const int64_t span = elapsedMs - start.elapsedMs;
  if (span <= 0) return;
  rates_.recent = (done - start.done) * 1000.0 / static_cast<double>(span);
  if (committed && span >= kShortestSpanMs && rates_.recent > 0)
    rates_.slowest = rates_.slowest > 0 ? std::min(rates_.slowest, rates_.recent) : rates_.recent;
}

}  // namespace tolvane
