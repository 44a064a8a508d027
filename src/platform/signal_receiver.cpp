/*
 * Turns signals into data: the constructor blocks the set in the calling thread before opening a
 * signalfd on it, so the signals stay pending for Take to read one record at a time. The
 * destructor restores the saved mask.
 */
#include "platform/signal_receiver.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace tolvane {
namespace {

sigset_t SetOf(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : signals) sigaddset(&set, number);
  return set;
}

}  // namespace

void RaiseWithDefaultAction(int number) {
  // The disposition is reset first, so the raise below gets the default action and not any
  // installed handler.
  signal(number, SIG_DFL);
  const sigset_t only = SetOf({number});
  // Raised in this thread, the signal is taken here even while other threads block it.
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
}

SignalReceiver::SignalReceiver(const sigset_t& signals) : signals_(signals) {
  pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
  fd_ = signalfd(-1, &signals_, SFD_CLOEXEC | SFD_NONBLOCK);
}

SignalReceiver::SignalReceiver(std::initializer_list<int> signals)
    : SignalReceiver(SetOf(signals)) {}

SignalReceiver::~SignalReceiver() {
  if (fd_ >= 0) close(fd_);
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

int SignalReceiver::Take() {
  signalfd_siginfo info{};
  if (fd_ < 0 || read(fd_, &info, sizeof info) != sizeof info) return 0;
  return static_cast<int>(info.ssi_signo);
}

}  // namespace tolvane
