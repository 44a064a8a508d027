// The one control of a worker run, shared by the side that starts it (console or
// window) and the worker thread that converts, imports or exports: the progress block
// under its lock, the running flag that a cancel clears, and the pause that holds the
// worker while the window asks whether to stop.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace tolvane {

// Why a file that a stop request interrupted was not converted.
inline constexpr std::string_view kStopped = "the run was stopped";

// The progress block, read and written under the control's lock.
struct Progress {
  int32_t index = 0;         // files started so far; the current file has this number
  std::string file;          // full path of the current file
  // Files converted (or added, for imports), set at the end; a conversion's files that
  // were kept whole are not among them.
  int32_t doneCount = 0;
  // Files of a conversion of which nothing was written because files from before the
  // run have every name of their outputs (`Existing Files` "keep"), set at the end.
  int32_t keptCount = 0;
};

class RunControl {
 public:
  // Before a worker starts: the progress block back to zero, running and not finished.
  // A pause set before the start holds the worker at its first file.
  void Begin();

  // Asks the worker to stop at its next safe point; wakes it when it is paused.
  void RequestCancel();
  // True until a cancel; read without the lock.
  bool Running() const { return running_.load(std::memory_order_relaxed); }

  void SetPaused(bool paused);
  bool Paused() const;
  // Waits while the run is paused; true when it may go on (it was not cancelled).
  bool WaitWhilePaused();

  // A consistent copy of the progress block.
  Progress Read() const;
  // Changes the progress block under the lock.
  template <typename Change>
  void Update(Change change) {
    const std::lock_guard<std::mutex> guard(lock_);
    change(progress_);
  }

  // The worker has ended: its last call.
  void Finish();
  // Waits up to `timeout` for the worker's end; true when it has ended.
  bool WaitUntilFinished(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  Progress progress_;
  std::atomic<bool> running_{false};
  bool paused_ = false;
  bool finished_ = false;
};

}  // namespace tolvane
