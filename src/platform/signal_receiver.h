// Signals received as data instead of by handlers: the signals are blocked in the
// calling thread (and so in every thread it starts afterwards) and read from a
// descriptor, so that whoever waits for them may do anything when one comes.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace tolvane {

class SignalReceiver {
 public:
  // Blocks `signals` and opens a descriptor that becomes readable when one of them is
  // pending.
  explicit SignalReceiver(const sigset_t& signals);
  explicit SignalReceiver(std::initializer_list<int> signals);
  // Closes the descriptor and gives the thread its earlier signal mask back; a signal
  // still pending is then delivered as usual.
  ~SignalReceiver();
  SignalReceiver(const SignalReceiver&) = delete;
  SignalReceiver& operator=(const SignalReceiver&) = delete;

  // The descriptor to poll; -1 when it could not be opened (the signals stay blocked).
  int descriptor() const { return fd_; }
  // The number of a pending signal, which is taken; 0 when none is pending.
  int Take();

 private:
  sigset_t signals_{};
  sigset_t previousMask_{};
  int fd_ = -1;
};

// Ends the process by signal `number` with the signal's default action, from any
// thread, as if it had never been caught: a shell then sees the signal (and a loop
// over runs stops), not an exit code. Returns only when that action does not end the
// process.
void RaiseWithDefaultAction(int number);

}  // namespace tolvane
