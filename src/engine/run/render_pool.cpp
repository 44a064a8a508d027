#include "engine/run/render_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/run/run_budget.h"
#include "platform/sized_thread.h"

namespace tolvane {
namespace {

class Pool {
 public:
  Pool(size_t count, size_t window, RunControl& control,
       const std::function<RenderedFile(size_t, int64_t)>& render,
       const std::function<bool(RenderedFile)>& commit)
      : count_(count),
        window_(window),
        control_(control),
        render_(render),
        commit_(commit),
        slots_(window) {}

  // A pool thread: takes the next file while the window has room, renders it, puts it
  // into its slot and commits what is ready.
  void Work() {
    while (control_.WaitWhilePaused()) {
      size_t index = 0;
      int64_t convertedBefore = 0;
      {
        std::unique_lock<std::mutex> guard(mutex_);
        roomOrStop_.wait(
            guard, [this] { return stopped_ || next_ >= count_ || next_ < committed_ + window_; });
        if (stopped_ || next_ >= count_) return;
        index = next_++;
        convertedBefore = converted_ + static_cast<int64_t>(index - committed_);
      }
      RenderedFile file = render_(index, convertedBefore);
      std::unique_lock<std::mutex> guard(mutex_);
      slots_[index % window_] = std::move(file);
      CommitReady(guard);
    }
    Stop();
  }

 private:
  void Stop() {
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      stopped_ = true;
    }
    roomOrStop_.notify_all();
  }

  // Commits the oldest files for as long as they are rendered, unless another thread is
  // at it: that one finds them too, because it looks at the next slot under the lock
  // before it gives the turn up. Called and returns with the lock held.
  void CommitReady(std::unique_lock<std::mutex>& guard) {
    if (committing_) return;
    committing_ = true;
    while (!stopped_ && committed_ < count_ && slots_[committed_ % window_]) {
      std::optional<RenderedFile>& slot = slots_[committed_ % window_];
      RenderedFile file = std::move(*slot);
      slot.reset();
      guard.unlock();
      const bool going = !file.stopped && control_.WaitWhilePaused();
      const bool converted = going && commit_(std::move(file));
      const bool goOn = going && control_.Running();
      guard.lock();
      if (!going) break;
      ++committed_;
      converted_ += converted ? 1 : 0;
      roomOrStop_.notify_one();  // one slot is free
      if (!goOn) break;
    }
    if (committed_ >= count_ || !control_.Running()) {
      stopped_ = true;
      roomOrStop_.notify_all();
    }
    committing_ = false;
  }

  const size_t count_;
  const size_t window_;
  RunControl& control_;
  const std::function<RenderedFile(size_t, int64_t)>& render_;
  const std::function<bool(RenderedFile)>& commit_;

  std::mutex mutex_;
  std::condition_variable roomOrStop_;  // the pool threads wait for room in the window
  std::vector<std::optional<RenderedFile>> slots_;  // by index modulo the window
  size_t next_ = 0;                                 // the next file to render
  size_t committed_ = 0;                            // files committed
  int64_t converted_ = 0;                           // of those, converted
  bool committing_ = false;                         // a thread is committing
  bool stopped_ = false;
};

}  // namespace

void RenderInOrder(size_t count, int threads, size_t window, RunControl& control,
                   const std::function<RenderedFile(size_t, int64_t)>& render,
                   const std::function<bool(RenderedFile)>& commit) {
  const auto oneByOne = [&] {
    int64_t converted = 0;
    for (size_t index = 0; index < count && control.WaitWhilePaused(); ++index) {
      RenderedFile file = render(index, converted);
      if (file.stopped) break;
      converted += commit(std::move(file)) ? 1 : 0;
    }
  };
  if (threads <= 1 || count <= 1) return oneByOne();
  Pool pool(count, std::max<size_t>(window, 1), control, render, commit);
  std::vector<SizedThread> workers;
  const size_t wanted = std::min<size_t>(static_cast<size_t>(threads), count);
  workers.reserve(wanted);
  // Under a tight address-space or thread limit fewer threads start; with none, the
  // files go one by one on this thread.
  while (workers.size() < wanted) {
    std::optional<SizedThread> worker =
        SizedThread::Start(kRenderThreadStackBytes, [&pool] { pool.Work(); });
    if (!worker) break;
    workers.push_back(std::move(*worker));
  }
  if (workers.empty()) return oneByOne();
  for (SizedThread& worker : workers) worker.Join();
}

}  // namespace tolvane
