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
// stop. At the end the dialog is the run's result: the title says "Conversion
// complete", "Conversion complete with failures" or "Conversion stopped" with
// "(p/total)", the status bar the same without it; it counts every file once: converted
// of all, kept because their outputs were there, not converted (with a Details button
// that opens the list of those files with their reasons) and not reached before a
// stop; the bar is filled as far as the files converted and kept go; "Open Output
// Folder" hands the folder to the desktop. The window is laid out for its texts and
// never smaller than they need. OK closes it.
void ShowConversionProgress(MainWindow& window, int32_t total);

// The same dialog, started and shown without waiting for it (and not modal), for the
// pictures of the manual. The worker must have ended before the dialog is deleted.
std::unique_ptr<QDialog> StartConversionProgress(MainWindow& window, int32_t total);

}  // namespace tolvane
