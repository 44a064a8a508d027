// The progress line of a console run: files done of the total, the percentage, the
// elapsed and remaining time and the current file, redrawn in place on standard error
// when that is a terminal that can redraw a line. It fits the terminal's width, read
// again whenever the terminal is resized (SIGWINCH).
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/run_control.h"

namespace tolvane {

class ProgressLine {
 public:
  // Draws nothing unless `enabled`; then `err` must be a terminal.
  ProgressLine(std::FILE* err, bool enabled, int32_t total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Redraws the line for the progress block: its index is the number of files done.
  void Show(const Progress& progress);

  // Writes lines of their own (`print` writes them to the stream) above the progress
  // line, which is drawn again below them.
  template <typename Print>
  void Above(Print print) {
    const std::lock_guard<std::mutex> guard(mutex_);
    Erase();
    print();
    Draw();
  }

  // Takes the line away for good, before the summary.
  void Clear();

 private:
  void Erase();
  void Draw();

  std::FILE* err_;
  bool enabled_;
  const int32_t total_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::string text_;  // what is drawn; empty when nothing is
  size_t columns_ = 0;
  struct sigaction previousResizeAction_ {};
};

// True when `stream` is a terminal on which "\r" and erasing redraw a line: not one
// whose TERM is "dumb" or unset (an editor's output pane, a serial line).
bool CanRedrawLines(std::FILE* stream);

// The elapsed or remaining time of a progress line: "m:ss", or "h:mm:ss" from an hour on.
std::string ProgressTime(int64_t seconds);

}  // namespace tolvane
