// The screenshot mode: the main window with sample rows, captured into two JPEG files
// for the product's web page.
#pragma once

#include <string>
#include <vector>

#include "engine/run/conversion_run.h"
#include "settings/settings.h"
#include "text/language_table.h"

class QWidget;

namespace tolvane {

class MainWindow;

// The seven sample rows under "/home/user/images/", each ending in "." and an
// accepted input extension picked at random.
std::vector<std::string> ScreenshotSampleRows(const std::vector<std::string>& acceptedExtensions);

// Captures `window` with the maker's web address drawn near its lower right corner
// (over the status bar, whose file count is left out of the picture) and saves it as "tolvane1.jpg" (quality 90) and, scaled to 180 pixels wide,
// "tolvane1x.jpg" in `folder` (ending in "/"). True when both were saved.
bool SaveWindowScreenshots(QWidget& window, const std::string& folder);

// The whole mode; needs a running QApplication. The target folder is `folder` as
// typed (relative to the current directory), or the program folder when empty. Loads
// the interface pictures and theme, shows the main window at 400, 400 with size
// 510 x 330 holding the samples, the output folder "/tmp/converted/" and the output
// format, lets it settle for 500 ms and saves the pictures. False, with a line on
// standard error that says why, when the folder does not exist or a picture cannot be
// saved.
bool CaptureScreenshots(Settings& settings, ConversionRun& run, LanguageTable& texts,
                        const std::string& folder);

// The main window as the pictures show it: at 400, 400 in its default size, with the
// seven sample rows, the output folder "/tmp/converted/" and the Convert button in
// focus. Runs its start-up and shows it.
void ShowSampleWindow(MainWindow& window);

// Runs the event loop for `milliseconds`, so that windows finish drawing.
void LetEventsSettle(int milliseconds);

}  // namespace tolvane
