// The small progress dialog of imports and exports: one bar, polled every 15 ms while
// a worker thread fills or writes the input list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace tolvane {

class MainWindow;

struct WorkerProgressSpec {
  std::string titleKey;         // group "Dialog": "Import Progress" or "Export Progress"
  int64_t maximum = 0;          // the bar's maximum
  std::string stopQuestionKey;  // group "Msg": "Ask break import" or "Ask break export"
  // Group "Msg": "Import is not complete" ... and "Import complete" ... ("%s1%" the
  // count). Without them the end is the caller's to report.
  std::string stoppedKey;
  std::string completeKey;
  int32_t countedBefore = 0;    // added to the worker's count in the final status text
};

// Shows the dialog modal over the main window, starts the worker with `start` and
// polls it every 15 ms: the bar follows the progress index and rows the worker added
// appear in the list. Closing the dialog while the worker runs pauses it and asks the
// stop question; Yes asks the worker to stop. When the worker has ended the status
// bar reports the result, the bar is filled unless stopped, and the dialog stays for
// another 700 ms; without the end's texts it closes at once. Returns the worker's
// done count.
int32_t RunWorkerProgress(MainWindow& window, const WorkerProgressSpec& progress,
                          const std::function<std::thread()>& start);

}  // namespace tolvane
