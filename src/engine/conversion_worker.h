// Preparing, starting, watching and cancelling a batch conversion, and the worker
// that converts the input list on its own thread.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "engine/conversion_run.h"

namespace tolvane {

// Back to the state of a fresh start: empty input list and run description, a fresh
// random number and the sequence number at 1.
void ResetRunState(ConversionRun& run, std::string programFolder);

// Fixes the output format of the next run: extension, format id, depth setting,
// automatic depth and the save flags under the current settings.
void SelectOutputFormat(ConversionRun& run, const Settings& settings, std::string_view extension);

// Resets the progress block, sets the running flag and starts the worker on a new
// thread. The caller joins it (console) or watches the progress block (window).
// Debug lines go to `console` when the run is a console run in debug mode.
std::thread StartRun(ConversionRun& run, const Settings& settings, std::FILE* console = stdout);

// Asks the worker to stop after the file it is on.
void RequestCancel(ConversionRun& run);

// Holds the worker before its next file, or lets it go on.
void SetPaused(ConversionRun& run, bool paused);

// A consistent copy of the progress block.
Progress ReadProgress(ConversionRun& run);

// The worker's thread procedure.
void ConversionWorker(ConversionRun& run, const Settings& settings, std::FILE* console);

// Creates the folders of `subfolder` below `outputFolder` where they are missing.
void EnsureOutputSubfolder(const std::string& outputFolder, const std::string& subfolder);

// Gives a converted file the time stamp that `File Timestamp` asks for.
void ApplyFileTimestamp(const Settings& settings, const std::string& inputPath,
                        const std::string& outputPath);

}  // namespace tolvane
