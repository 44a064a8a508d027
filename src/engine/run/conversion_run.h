// The state of a batch run, shared by the side that starts it (console or window)
// and the worker thread that converts, imports or exports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_counters.h"
#include "engine/input/import_state.h"
#include "engine/run/conversion_plan.h"

namespace tolvane {

// A file that was not converted, and why.
struct FileFailure {
  std::string path;
  std::string reason;
};

// Who the run shows its work to: the user, the debug output of the console, or the
// manual's screenshots (sample rows, no update check).
enum class RunMode : uint8_t { Normal, Debug, Screenshots };

// The state of the program's runs: what the user asked (the request), the plan made
// from it, and what the imports and conversions share with their workers.
struct ConversionRun : ImportState {
  // The output folder and format that the faces fill in, for PlanConversion.
  PlanRequest request;
  // The plan of the next conversion, made by PlanConversion.
  std::shared_ptr<const ConversionPlan> plan;
  NameCounters counters;

  std::string programFolder;  // folder of the program file, ending in "/"
  bool consoleFlag = false;   // the command line asked for console work
  RunMode mode = RunMode::Normal;

  // The files the last conversion did not convert, in input order; written by its
  // worker, read when it has ended.
  std::vector<FileFailure> failures;
  // Why the last conversion stopped itself before its end: a file could not be written
  // because the file system was full (no space, or the user's quota used up), which
  // every later file would meet too. That file's reason; empty when it did not stop.
  std::string stopReason;
};

}  // namespace tolvane
