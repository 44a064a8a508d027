// The dialog that watches a conversion run from start to end.
#pragma once

#include <cstdint>
#include <memory>

class QDialog;

namespace tolvane {

class MainWindow;

// Starts the conversion worker through the window's services and shows its progress,
// modal over the main window, until the run has ended and the user closes the
// dialog. While the worker runs, every 15 ms without an event it shows the file being
// converted (shortened in the middle to the line's width), "(p/total)" in the title, the
// remaining time from the rate of committed files (from 5 files on; remaining_time.h)
// and the bar. Closing the dialog during the run pauses the worker and asks whether to
// stop. At the end the dialog is the run's result: the title and the status bar say
// "Conversion complete", "Conversion complete with failures" or "Conversion stopped";
// it shows the files converted of all, the existing files kept in place of outputs (when
// any), the bar filled as far as the converted files go, and with failures their number
// and a Details button that opens the list of failed files with their reasons; the
// window is as wide as its texts need. OK closes it.
void ShowConversionProgress(MainWindow& window, int32_t total);

// The same dialog, started and shown without waiting for it (and not modal), for the
// pictures of the manual. The worker must have ended before the dialog is deleted.
std::unique_ptr<QDialog> StartConversionProgress(MainWindow& window, int32_t total);

}  // namespace tolvane
