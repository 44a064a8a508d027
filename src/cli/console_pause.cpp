#include "cli/console_pause.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signal_receiver.h"

namespace tolvane {
namespace {

// Puts a terminal into single-key mode and restores its modes when it goes.
class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    active_ = Enter();
  }
  ~SingleKeyMode() {
    if (!active_) return;
    // A key that sends several bytes (an arrow, a function key) leaves the rest
    // behind; drop it so that it does not reach the shell after the program ends.
    tcflush(fd_, TCIFLUSH);
    Leave();
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

  bool active() const { return active_; }

  // No line editing and no echo; Ctrl+C stays the terminal's interrupt, so that it ends
  // the wait as it ends any program.
  bool Enter() {
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(fd_, TCSANOW, &raw) == 0;
  }
  void Leave() { tcsetattr(fd_, TCSANOW, &saved_); }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

// A background job that reads its terminal is stopped by the system; only the
// foreground (or a terminal that is not the controlling one) may be read.
bool MayReadTerminal(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

// Every signal whose default ends or stops the program and that can be caught.
sigset_t EndingSignals() {
  sigset_t signals;
  sigfillset(&signals);
  for (const int harmless : {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGURG, SIGWINCH})
    sigdelset(&signals, harmless);
  return signals;
}

bool IsStopSignal(int number) {
  return number == SIGTSTP || number == SIGTTIN || number == SIGTTOU;
}

}  // namespace

int WaitForKey(std::FILE* out) {
  std::fflush(out);
  const int fd = STDIN_FILENO;
  if (!isatty(fd) || !MayReadTerminal(fd)) return 0;
  // The signals are held back before the terminal changes, so none can end the
  // program between the two.
  SignalReceiver signals(EndingSignals());
  SingleKeyMode mode(fd);
  if (!mode.active()) return 0;
  pollfd fds[2] = {{fd, POLLIN, 0}, {signals.descriptor(), POLLIN, 0}};
  while (true) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (fds[1].revents != 0) {
      const int number = signals.Take();
      if (number == 0) continue;
      if (!IsStopSignal(number)) return number;
      // Stop as the signal asks, with the terminal as the shell expects it, and wait
      // for the key again once continued.
      mode.Leave();
      raise(SIGSTOP);
      if (!MayReadTerminal(fd)) return 0;  // continued in the background
      mode.Enter();
      continue;
    }
    if (fds[0].revents != 0) {
      char key;
      if (read(fd, &key, 1) < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return 0;
    }
  }
}

}  // namespace tolvane
