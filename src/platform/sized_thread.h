// A thread with a stack of a chosen size. Threads of the system's default size reserve
// as much address space as the stack limit says (commonly 8 MiB each), which adds up
// under an address-space limit when a run starts many of them.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace tolvane {

class SizedThread {
 public:
  // Starts `body` on a new thread with a stack of `stackBytes`; nullopt when no thread
  // can be started (a thread or address-space limit).
  static std::optional<SizedThread> Start(size_t stackBytes, std::function<void()> body);

  SizedThread(SizedThread&& other) noexcept;
  SizedThread& operator=(SizedThread&&) = delete;
  SizedThread(const SizedThread&) = delete;
  SizedThread& operator=(const SizedThread&) = delete;
  ~SizedThread();  // joins a thread that was not joined

  void Join();

 private:
  explicit SizedThread(pthread_t thread) : thread_(thread), joinable_(true) {}

  pthread_t thread_{};
  bool joinable_ = false;
};

}  // namespace tolvane
