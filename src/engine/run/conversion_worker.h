// Preparing, starting, watching and cancelling a batch conversion, and the worker
// that converts the input list: files rendered on a pool of threads and committed in
// input order (see render_pool.h and commit_file.h).
#pragma once

#include <string>
#include <thread>

#include "engine/run/conversion_run.h"
#include "engine/run/run_observer.h"

namespace tolvane {

// Back to the state of a fresh start: empty input list and run description, fresh
// counters (a new random stream, the sequence number at 1).
void ResetRunState(ConversionRun& run, std::string programFolder);

// Resets the progress block and the failures, sets the running flag and starts the
// worker on the run's plan on a new thread. The caller joins it (console) or watches
// the progress block (window). `observer`, when given, hears of every file in input
// order and must outlive the thread.
std::thread StartRun(ConversionRun& run, RunObserver* observer = nullptr);

// Asks the worker to stop at its next safe point: the file being committed is
// finished, files rendered ahead of it are given up.
void RequestCancel(ConversionRun& run);

// Holds the worker before its next file, or lets it go on.
void SetPaused(ConversionRun& run, bool paused);

// A consistent copy of the progress block.
Progress ReadProgress(ConversionRun& run);

// The worker's thread procedure: converts the input list with the run's plan, then
// publishes the done count.
void ConversionWorker(ConversionRun& run, RunObserver* observer);

// How many outputs of the run's input list under `plan` would replace a file that is
// there now, found as a dry run finds them (whatever the plan says of existing files);
// outputs that would replace a file the run reads are refused, not counted. For a face
// that asks before a run what to do with existing files (`Existing Files` "ask"): it
// runs on the calling thread with the run's progress block, pause and cancel, and
// changes nothing, not even the failures of the last run.
int32_t CountReplacedOutputs(ConversionRun& run, const ConversionPlan& plan);

}  // namespace tolvane
