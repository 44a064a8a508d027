// The ways program start enters the windowed face: the main window with its event loop,
// the screenshot mode and the uninstall window. They live in the window module, which the program loads only
// when a window opens (app/window_module_loader.h), so that console runs never load Qt.
#pragma once

#include <string>

#include "engine/run/conversion_run.h"
#include "settings/settings.h"
#include "text/language_table.h"

namespace tolvane {

// True when a display answers, so that windows can open; otherwise says so in one line
// on standard error (naming a display that is set but does not answer) and returns
// false.
bool CheckDisplay();

// Start-up, event loop and shutdown of the windowed face: reads the settings file
// (defaults when there is none), builds the text table, loads the interface pictures
// and the theme, shows the main window and runs its event loop. SIGTERM and SIGHUP end
// the loop as the Exit command does. Afterwards it records the window's geometry,
// empties the folder history when it is not to be kept and saves the settings file.
// Returns the exit code, 0.
int RunWindowedFace(int& argc, char** argv, Settings& settings, ConversionRun& run,
                    LanguageTable& texts);

// The screenshot mode into `folder` (as typed; the program folder when empty), with
// the settings, run state and texts that the console face prepared. Without a display
// that answers it draws off screen. Returns 0 when both pictures were saved, 2
// otherwise.
int RunScreenshotMode(int& argc, char** argv, Settings& settings, ConversionRun& run,
                      LanguageTable& texts, const std::string& folder);

// "-U", entered like the windowed face: without a display one line on standard error
// and 2; otherwise the uninstall window with the texts that the console face built,
// after which the program ends without reading or saving the settings file. Returns 0.
int RunUninstallPage(int& argc, char** argv, Settings& settings, ConversionRun& run,
                     LanguageTable& texts);

}  // namespace tolvane

// Every entry point above, as X(name). The window module publishes a table of them and
// the program calls them through it: a new entry point is declared above and named
// here, in one line.
#define TOLVANE_WINDOW_ENTRY_POINTS(X) \
  X(RunWindowedFace)                   \
  X(RunScreenshotMode)                 \
  X(RunUninstallPage)
