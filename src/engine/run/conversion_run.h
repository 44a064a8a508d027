// The state of a batch run, shared by the side that starts it (console or window)
// and the worker thread that converts, imports or exports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/run/conversion_plan.h"
#include "engine/input/input_list.h"
#include "engine/core/name_counters.h"
#include "engine/core/run_control.h"

namespace tolvane {

// A file that was not converted, and why.
struct FileFailure {
  std::string path;
  std::string reason;
};

// How imports read what they are given.
struct ImportRules {
  bool followLinks = false;   // folder scans descend into links to folders (`Follow Links`)
  char listSeparator = '\n';  // what ends a path in a list: a line feed, or a NUL byte
};

// An input that the user named (or a list named) and that the import left out.
struct SkippedInput {
  std::string path{};      // as named
  std::string reason{};
  std::string listFile{};  // the list that named it, "-" for standard input; empty for none
  int64_t line = 0;        // its place in that list, from 1
};

// What an import left out, beyond files of other kinds met in folders.
struct ImportReport {
  static constexpr size_t kMostKept = 50;  // notes kept; the rest are only counted
  std::vector<SkippedInput> skipped;
  int64_t skippedCount = 0;               // all of them, kept or not
  int64_t folderLinksNotFollowed = 0;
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
  ImportRules importRules;
  // What the last import left out; written by its worker, read when it has ended.
  ImportReport importReport;

  // The lock, progress block, running flag and pause of the current worker.
  RunControl control;
  // The plan of the next conversion, made by PlanConversion.
  std::shared_ptr<const ConversionPlan> plan;
  // The files the last conversion did not convert, in input order; written by its
  // worker, read when it has ended.
  std::vector<FileFailure> failures;
};

}  // namespace tolvane
