// The time a conversion has left, from the rate at which it commits files. Parallel runs
// commit in bursts and files differ in size, so the rate is averaged over the last
// seconds rather than taken from the last file.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace tolvane {

// The rates a run has shown so far, in files per second.
struct RunRates {
  double recent = 0;   // over the last few seconds, up to now
  double slowest = 0;  // the lowest recent rate when a file was committed; 0 before any
};

// The milliseconds a run that has committed `done` of `total` files in `elapsedMs` still
// needs: the files left at the recent rate, but never more than they take at the
// slowest rate seen. Unknown until a few files are done or a second has passed, and
// while no rate is known; 0 once every file is done.
std::optional<int64_t> EstimateRemainingMs(int64_t elapsedMs, int32_t done, int32_t total,
                                           const RunRates& rates);

// Follows a run's committed files over time for EstimateRemainingMs.
class RateTracker {
 public:
  // What the run has committed by `elapsedMs` (counting from its start); times only
  // grow.
  void Record(int64_t elapsedMs, int32_t done);
  const RunRates& Rates() const { return rates_; }

 private:
  struct Sample {
    int64_t elapsedMs;
    int32_t done;
  };
  std::deque<Sample> samples_{{0, 0}};  // the window of the moving average
  RunRates rates_;
};

}  // namespace tolvane
