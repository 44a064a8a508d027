/*
 * A watcher thread joins the worker, then sets finished_. The destructor joins the watcher.
 */
#include "ui/worker_watch.h"

namespace tolvane {

WatchedWorker::WatchedWorker(std::thread worker)
    : watcher_([this, worker = std::move(worker)]() mutable {
        if (worker.joinable()) worker.join();
        finished_.store(true);
      }) {}

WatchedWorker::~WatchedWorker() {
  if (watcher_.joinable()) watcher_.join();
}

}  // namespace tolvane
