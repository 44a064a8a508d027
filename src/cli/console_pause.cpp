#include "cli/console_pause.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane {
namespace {

// Puts a terminal into single-key mode and restores its modes when it goes.
class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios raw = saved_;
    // No line editing, no echo, and Ctrl+C read as a key like any other, so that the
    // terminal is never left without echo by an interrupt.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
  }
  ~SingleKeyMode() {
    if (!active_) return;
    // A key that sends several bytes (an arrow, a function key) leaves the rest
    // behind; drop it so that it does not reach the shell after the program ends.
    tcflush(fd_, TCIFLUSH);
    tcsetattr(fd_, TCSANOW, &saved_);
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

  bool active() const { return active_; }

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

}  // namespace

void WaitForKey() {
  const int fd = STDIN_FILENO;
  if (!isatty(fd) || !MayReadTerminal(fd)) return;
  const SingleKeyMode mode(fd);
  if (!mode.active()) return;
  char key;
  while (read(fd, &key, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace tolvane
