#include "engine/run/run_budget.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tolvane {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// Address space kept free for what the run maps besides the images: libraries loaded on
// first use (DevIL with the first psd, dds or pcx), the heap's own slack, the lists.
constexpr uint64_t kAddressSpaceReserve = 64 * kMiB;
// The least memory worth a render thread of its own.
constexpr uint64_t kLeastMemoryPerThread = 8 * kMiB;
// Descriptors a render thread opens and closes on its way (a folder, a copy for the
// writer, one to spare), and those kept for the committer, the libraries and the rest.
constexpr uint64_t kDescriptorsPerThread = 3;
constexpr uint64_t kDescriptorReserve = 16;
// Files in flight per render thread: at most enough that a thread rarely waits for the
// committer behind one slow file, at least enough to keep it busy while the oldest file
// is committed. A file waiting for its commit is taken to hold a descriptor and this much
// memory.
constexpr uint64_t kWidestWindowPerThread = 16;
constexpr uint64_t kNarrowestWindowPerThread = 2;
constexpr uint64_t kMemoryPerWaitingFile = kMiB;
// How often a waiting file looks whether the run was cancelled: well within the time a
// stop request may take.
constexpr std::chrono::milliseconds kCancelCheck{20};

}  // namespace

RunLimits FitRunLimits(int32_t jobs, const ProcessLimits& limits) {
  RunLimits fitted;
  auto threads = static_cast<uint64_t>(std::max(jobs, 1));
  const uint64_t openFiles =
      limits.openFiles > limits.openFilesInUse ? limits.openFiles - limits.openFilesInUse : 0;
  const uint64_t spareFiles = openFiles > kDescriptorReserve ? openFiles - kDescriptorReserve : 0;
  // Half of what is spare for the threads' passing needs, the rest for waiting files.
  threads = std::clamp<uint64_t>(spareFiles / (2 * kDescriptorsPerThread), 1, threads);
  uint64_t memory = limits.physicalMemory / 2;
  if (limits.addressSpace) {
    const uint64_t used = limits.addressSpaceInUse + limits.heapReserve + kAddressSpaceReserve;
    const uint64_t free = *limits.addressSpace > used ? *limits.addressSpace - used : 0;
    threads = std::clamp<uint64_t>(free / (kRenderThreadStackBytes + kLeastMemoryPerThread), 1, threads);
    const uint64_t stacks = threads * kRenderThreadStackBytes;
    memory = free > stacks ? free - stacks : 0;
  }
  const uint64_t passing = threads * kDescriptorsPerThread;
  fitted.threads = static_cast<int32_t>(threads);
  fitted.memoryBytes = static_cast<int64_t>(std::min<uint64_t>(memory, uint64_t{1} << 62));
  fitted.descriptors = static_cast<int64_t>(spareFiles > passing ? spareFiles - passing : 0);
  const uint64_t roomToWait =
      std::min(static_cast<uint64_t>(fitted.descriptors), memory / kMemoryPerWaitingFile);
  fitted.window = static_cast<int64_t>(std::clamp(roomToWait, threads * kNarrowestWindowPerThread,
                                                  threads * kWidestWindowPerThread));
  return fitted;
}

FlightBudget::FlightBudget(const RunLimits& limits, const RunControl& control)
    : limits_(limits), control_(control) {}

bool FlightBudget::Fits(const Grant& grant, size_t index, int64_t memory, int64_t descriptors,
                        int64_t& granted) const {
  const int64_t othersMemory = memoryHeld_ - grant.memory_;
  if (othersMemory > 0 && othersMemory + memory > limits_.memoryBytes) return false;
  const int64_t free = std::max<int64_t>(limits_.descriptors - (descriptorsHeld_ - grant.descriptors_), 0);
  if (descriptors <= free) granted = descriptors;
  else if (index == oldest_) granted = free;
  else return false;
  return true;
}

void FlightBudget::Change(Grant& grant, int64_t memory, int64_t descriptors) {
  memoryHeld_ += memory - grant.memory_;
  descriptorsHeld_ += descriptors - grant.descriptors_;
  grant.budget_ = this;
  grant.memory_ = memory;
  grant.descriptors_ = descriptors;
}

FlightBudget::Grant FlightBudget::Admit(size_t index, int64_t memory, int64_t descriptors) {
  Grant grant;
  grant.cancelled_ = !Grow(grant, index, memory, descriptors);
  return grant;
}

bool FlightBudget::Grow(Grant& grant, size_t index, int64_t memory, int64_t descriptors) {
  std::unique_lock<std::mutex> lock(mutex_);
  int64_t granted = 0;
  while (!Fits(grant, index, memory, descriptors, granted)) {
    if (!control_.Running()) return false;
    changed_.wait_for(lock, kCancelCheck);
  }
  Change(grant, memory, granted);
  return true;
}

bool FlightBudget::TryChange(Grant& grant, size_t index, int64_t memory, int64_t descriptors) {
  std::unique_lock<std::mutex> lock(mutex_);
  int64_t granted = 0;
  if (!Fits(grant, index, memory, descriptors, granted)) return false;
  const bool returned = memory < grant.memory_ || granted < grant.descriptors_;
  Change(grant, memory, granted);
  lock.unlock();
  if (returned) changed_.notify_all();
  return true;
}

void FlightBudget::SetOldest(size_t index) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    oldest_ = index;
  }
  changed_.notify_all();
}

FlightBudget::Grant::Grant(Grant&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)),
      memory_(std::exchange(other.memory_, 0)),
      descriptors_(std::exchange(other.descriptors_, 0)),
      cancelled_(other.cancelled_) {}

FlightBudget::Grant& FlightBudget::Grant::operator=(Grant&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    memory_ = std::exchange(other.memory_, 0);
    descriptors_ = std::exchange(other.descriptors_, 0);
    cancelled_ = other.cancelled_;
  }
  return *this;
}

FlightBudget::Grant::~Grant() { Release(); }

void FlightBudget::Grant::KeepMemory(int64_t bytes) {
  if (!budget_ || bytes >= memory_) return;
  {
    const std::lock_guard<std::mutex> lock(budget_->mutex_);
    budget_->Change(*this, bytes, descriptors_);
  }
  budget_->changed_.notify_all();
}

void FlightBudget::Grant::Release() {
  if (!budget_) return;
  FlightBudget* budget = std::exchange(budget_, nullptr);
  {
    const std::lock_guard<std::mutex> lock(budget->mutex_);
    budget->memoryHeld_ -= memory_;
    budget->descriptorsHeld_ -= descriptors_;
  }
  memory_ = descriptors_ = 0;
  budget->changed_.notify_all();
}

}  // namespace tolvane
