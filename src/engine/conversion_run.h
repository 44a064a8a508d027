// The state of a batch run, shared by the side that starts it (console or window)
// and the worker thread that converts, imports or exports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/conversion_plan.h"
#include "engine/input_list.h"
#include "engine/name_counters.h"
#include "engine/run_control.h"

namespace tolvane {

// A file that was not converted, and why.
struct FileFailure {
  std::string path;
  std::string reason;
};

struct ConversionRun {
  // The output folder and format the faces fill in; the plan carries the complete copy.
  RunDescription description;
  NameCounters counters;

  std::string programFolder;  // folder of the program file, ending in "/"
  std::string baseFolder;     // base folder of the last folder import, ending in "/"
  std::string inputKind;      // input kind named on the console
  std::string currentInputPath;
  bool consoleFlag = false;
  std::string modeMarker;     // "DEBUG", "T" (screenshot mode) or empty

  InputList inputList;
  std::vector<std::string> acceptedExtensions;

  // The lock, progress block, running flag and pause of the current worker.
  RunControl control;
  // The plan of the next conversion, made by PlanConversion.
  std::shared_ptr<const ConversionPlan> plan;
  // The files the last conversion did not convert, in input order; written by its
  // worker, read when it has ended.
  std::vector<FileFailure> failures;
};

}  // namespace tolvane
