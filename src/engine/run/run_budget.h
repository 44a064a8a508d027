// What a conversion run holds at once, fitted to the limits the process runs under, so
// that a tight limit lowers the run's concurrency instead of failing files: its render
// threads, the memory of the files being decoded, and the descriptors of temporary files
// waiting for their names.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/core/run_control.h"
#include "platform/process_limits.h"

namespace tolvane {

// The stack of a render thread: room for the image libraries' deepest calls, and far
// below the system's default, which under an address-space limit would leave little
// for the images.
inline constexpr size_t kRenderThreadStackBytes = size_t{4} << 20;

struct RunLimits {
  int32_t threads = 1;       // render threads
  int64_t memoryBytes = 0;   // for the files being rendered at once
  int64_t descriptors = 0;   // for temporary files waiting for their names
  int64_t window = 1;        // files in flight: being rendered, or waiting to be committed
};

// The limits of a run of `jobs` render threads in a process under `limits`. Without an
// address-space limit the memory is half the machine's; under one it is what is left of
// it once the process's present use, the allocator's heaps, a reserve and the render
// threads' stacks are counted, and the threads are fewer when the rest would leave each too little. The
// descriptors are what the open-file limit leaves once each thread's passing needs and a
// reserve are counted, the threads fewer when there are too few for them. The window of
// files in flight is wide where the descriptors and the memory leave room for the files
// that wait for their commit, and narrows to two files a thread where they do not.
RunLimits FitRunLimits(int32_t jobs, const ProcessLimits& limits);

// The memory and descriptors of a run, handed out to its files. A file waits for its
// share holding none (so that no two files wait for each other), and:
// - memory is granted when it fits beside what the other files hold, or when they hold
//   none: a file larger than the whole budget is rendered alone;
// - descriptors are granted when they fit, or to the oldest file not yet committed,
//   which takes what is free and keeps the rest of its images in memory: the files
//   after it wait for the commits that return descriptors, and the commits wait for it.
class FlightBudget {
 public:
  FlightBudget(const RunLimits& limits, const RunControl& control);

  // A file's share, returned when it goes.
  class Grant {
   public:
    Grant() = default;
    Grant(Grant&& other) noexcept;
    Grant& operator=(Grant&& other) noexcept;
    Grant(const Grant&) = delete;
    Grant& operator=(const Grant&) = delete;
    ~Grant();

    int64_t memory() const { return memory_; }
    int64_t descriptors() const { return descriptors_; }
    // The run was cancelled while the file waited: it holds nothing.
    bool cancelled() const { return cancelled_; }
    // Keeps only `bytes` of the memory (what the file still holds once rendered).
    void KeepMemory(int64_t bytes);
    // Gives everything back.
    void Release();

   private:
    friend class FlightBudget;
    FlightBudget* budget_ = nullptr;
    int64_t memory_ = 0;
    int64_t descriptors_ = 0;
    bool cancelled_ = false;
  };

  // Waits until file `index` (from 0, in input order) may hold `memory` bytes and up to
  // `descriptors` descriptors, as the rules above say, or the run is cancelled.
  Grant Admit(size_t index, int64_t memory, int64_t descriptors);
  // The same for a file that holds `grant` already: waits until it may hold `memory`
  // and up to `descriptors`, and changes it. False when the run was cancelled first.
  // Only a file that may wait while it holds memory calls it: the oldest, whose images
  // wait in memory, waits only for files that are decoding.
  bool Grow(Grant& grant, size_t index, int64_t memory, int64_t descriptors);
  // Changes `grant` of file `index` to `memory` and up to `descriptors` when that can be
  // had at once; false leaves it as it was.
  bool TryChange(Grant& grant, size_t index, int64_t memory, int64_t descriptors);
  // Files before `index` are committed.
  void SetOldest(size_t index);

 private:
  // Whether file `index`, holding `grant`, may hold `memory` and `descriptors`, and how
  // many descriptors it gets. Called under the lock.
  bool Fits(const Grant& grant, size_t index, int64_t memory, int64_t descriptors,
            int64_t& granted) const;
  void Change(Grant& grant, int64_t memory, int64_t descriptors);

  const RunLimits limits_;
  const RunControl& control_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t memoryHeld_ = 0;
  int64_t descriptorsHeld_ = 0;
  size_t oldest_ = 0;
};

}  // namespace tolvane
