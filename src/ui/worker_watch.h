// Watching a worker thread from the interface thread without ever blocking on it.
#pragma once

#include <atomic>
#include <thread>

namespace tolvane {

// Takes a started worker thread; a small watcher thread waits for it and raises a flag
// when it has ended, so that a progress dialog can poll `Finished` between events.
// The destructor waits for both threads; by then the worker has normally ended.
class WatchedWorker {
 public:
  explicit WatchedWorker(std::thread worker);
  ~WatchedWorker();
  WatchedWorker(const WatchedWorker&) = delete;
  WatchedWorker& operator=(const WatchedWorker&) = delete;

  bool Finished() const { return finished_.load(); }

 private:
  std::atomic<bool> finished_{false};
  std::thread watcher_;
};

}  // namespace tolvane
