// A run observer for tests: keeps every file's outcome in input order, and can ask its
// run to stop after a number of files.
#pragma once

#include <vector>

#include "engine/run/conversion_run.h"
#include "engine/run/conversion_worker.h"
#include "engine/run/run_observer.h"

namespace tolvane::testing {

class RecordingObserver : public RunObserver {
 public:
  void FileDone(const FileOutcome& outcome) override {
    outcomes.push_back(outcome);
    if (run && static_cast<int>(outcomes.size()) == cancelAfter) RequestCancel(*run);
  }

  std::vector<FileOutcome> outcomes;
  ConversionRun* run = nullptr;  // the run to stop, with
  int cancelAfter = -1;          // the number of files after which it stops
};

}  // namespace tolvane::testing
