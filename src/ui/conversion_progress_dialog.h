// The dialog that watches a conversion run from start to end.
#pragma once

#include <cstdint>

namespace tolvane {

class MainWindow;

// Starts the conversion worker through the window's services and shows its progress,
// modal over the main window, until the run has ended and the user closes the
// dialog. While the worker runs, every 15 ms without an event it shows the file being
// converted (shortened in the middle to the line's width), "(p/total)" in the title, the remaining
// time (from 5 files on) and the bar. Closing the dialog during the run pauses the
// worker and asks whether to stop. At the end the status bar, the title and the file
// line report "Conversion complete" (with the files converted) or "Conversion
// stopped", the time line shows no time remaining, and OK closes the dialog.
void ShowConversionProgress(MainWindow& window, int32_t total);

}  // namespace tolvane
