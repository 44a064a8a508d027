/*
 * Starts a pthread with a chosen stack size and runs a heap-held std::function on it; ownership of
 * that function passes from Start to the new thread, which deletes it after running. A SizedThread
 * joins at most once, through Join or its destructor.
 */
#include "platform/sized_thread.h"

#include <memory>
#include <new>
#include <utility>

namespace tolvane {
namespace {

void* RunBody(void* argument) {
  const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return nullptr;
}

}  // namespace

std::optional<SizedThread> SizedThread::Start(size_t stackBytes, std::function<void()> body) {
  // A nothrow allocation turns memory exhaustion into nullopt; until release, the unique_ptr frees
  // the body on each early return.
  std::unique_ptr<std::function<void()>> owned(new (std::nothrow) std::function<void()>(std::move(body)));
  if (!owned) return std::nullopt;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return std::nullopt;
  pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread{};
  const int started = pthread_create(&thread, &attributes, RunBody, owned.get());
  pthread_attr_destroy(&attributes);
  if (started != 0) return std::nullopt;
  owned.release();  // the thread owns it now
  return SizedThread(thread);
}

SizedThread::SizedThread(SizedThread&& other) noexcept
    : thread_(other.thread_), joinable_(std::exchange(other.joinable_, false)) {}

SizedThread::~SizedThread() { Join(); }

void SizedThread::Join() {
  if (std::exchange(joinable_, false)) pthread_join(thread_, nullptr);
}

}  // namespace tolvane
