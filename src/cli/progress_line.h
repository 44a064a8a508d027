// The progress line of a console run: files done of the total, the percentage, the
// elapsed and remaining time and the current file, redrawn in place on standard error
// when that is a terminal that can redraw a line. It fits the terminal's width, read
// again whenever the terminal is resized (SIGWINCH): on a narrow one it leaves out
// whole parts (the file, the elapsed time, the word "files") rather than cutting words,
// and it leaves room for the "^C" that the terminal echoes, which must not wrap it.
// The remaining time shows once the run has gone on for a second.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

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

// Erases a progress line that is drawn, for a process that ends at once (a second
// Ctrl+C); safe from any thread.
void EraseProgressLineAtExit();

// True when `stream` is a terminal on which "\r" and erasing redraw a line: not one
// whose TERM is "dumb" or unset (an editor's output pane, a serial line).
bool CanRedrawLines(std::FILE* stream);

// The text of a progress line after `elapsed`, with `done` of `total` files done and
// `file` the current one, for a terminal of `columns` columns.
std::string ProgressText(int32_t done, int32_t total, std::chrono::milliseconds elapsed,
                         std::string_view file, size_t columns);

// The elapsed or remaining time of a progress line: "m:ss", or "h:mm:ss" from an hour on.
std::string ProgressTime(int64_t seconds);

}  // namespace tolvane
