/*
 * Each change of a flag that a waiter checks is made under lock_ and followed by notify_all on
 * changed_, so WaitWhilePaused wakes on an unpause or a cancel and WaitUntilFinished on the
 * finish.
 */
#include "engine/core/run_control.h"

namespace tolvane {

void RunControl::Begin() {
  const std::lock_guard<std::mutex> guard(lock_);
  progress_ = Progress{};
  running_ = true;
  finished_ = false;
}

void RunControl::RequestCancel() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // Set under the lock although it is atomic, so that a waiter cannot check its condition, miss
    // the change and then sleep.
    running_ = false;
  }
  changed_.notify_all();
}

void RunControl::SetPaused(bool paused) {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    paused_ = paused;
  }
  changed_.notify_all();
}

bool RunControl::Paused() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return paused_;
}

bool RunControl::WaitWhilePaused() {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [this] { return !paused_ || !running_; });
  // False when woken by a cancel, even if the run is still paused.
  return running_;
}

Progress RunControl::Read() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return progress_;
}

void RunControl::Finish() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    finished_ = true;
  }
  changed_.notify_all();
}

bool RunControl::WaitUntilFinished(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock_);
  // Returns the value of finished_ when the wait ends, so false means the timeout passed first.
  return changed_.wait_for(guard, timeout, [this] { return finished_; });
}

}  // namespace tolvane
