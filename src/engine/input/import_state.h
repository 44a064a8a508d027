// What the import workers read and fill: the input list with the extensions it accepts,
// how imports read folders and lists, what the last import left out, and the progress
// block, lock and running flag of the worker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/run_control.h"
#include "engine/input/input_list.h"

namespace tolvane {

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

struct ImportState {
  InputList inputList;
  std::vector<std::string> acceptedExtensions;
  ImportRules importRules;
  std::string baseFolder;        // base folder of the last folder import, ending in "/"
  std::string currentInputPath;  // the list file last imported or exported
  // What the last import left out; written by its worker, read when it has ended.
  ImportReport importReport;
  // The lock, progress block, running flag and pause of the current worker.
  RunControl control;
};

}  // namespace tolvane
