// SIGINT, SIGTERM and SIGHUP during a console run: the first one asks the run to stop
// at its next safe point, so that temporary files are removed and the summary is
// printed; a second one ends the process at once, by that signal.
#pragma once

#include <atomic>
#include <thread>

#include "engine/core/run_control.h"
#include "platform/signal_receiver.h"

namespace tolvane {

class StopSignals {
 public:
  // Blocks the three signals in the calling thread, and so in every thread it starts
  // from now on, and watches for them on a thread of its own.
  explicit StopSignals(RunControl& control);
  // Stops watching and unblocks the signals.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal that arrived; 0 when none did.
  int Caught() const { return caught_.load(); }

 private:
  void Watch();

  RunControl& control_;
  SignalReceiver signals_;
  int wakeFd_ = -1;
  std::atomic<int> caught_{0};
  std::thread watcher_;
};

}  // namespace tolvane
