#include "cli/stop_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "cli/progress_line.h"

namespace tolvane {

StopSignals::StopSignals(RunControl& control)
    : control_(control), signals_({SIGINT, SIGTERM, SIGHUP}) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC);
  if (signals_.descriptor() >= 0 && wakeFd_ >= 0) watcher_ = std::thread([this] { Watch(); });
}

StopSignals::~StopSignals() {
  if (watcher_.joinable()) {
    const uint64_t one = 1;
    while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    watcher_.join();
  }
  if (wakeFd_ >= 0) close(wakeFd_);
}

void StopSignals::Watch() {
  pollfd fds[2] = {{signals_.descriptor(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  while (true) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    const int number = signals_.Take();
    if (number == 0) continue;
    int none = 0;
    if (caught_.compare_exchange_strong(none, number)) {
      control_.RequestCancel();
    } else {
      // Asked twice: the user does not want to wait for the safe point. What is left
      // behind are hidden temporary files only, on file systems without unnamed ones.
      EraseProgressLineAtExit();
      RaiseWithDefaultAction(number);
      _exit(128 + number);
    }
  }
}

}  // namespace tolvane
