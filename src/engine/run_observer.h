// What a face hears of a conversion run while it goes: one report per file, in input
// order, from the thread that commits the files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

// An output that took another name because an earlier output of the run had its own.
struct RenamedOutput {
  std::string wanted{};
  std::string written{};
};

struct FileOutcome {
  int32_t number = 0;       // place in the input order, from 1
  int32_t total = 0;        // files in the run
  std::string inputPath{};
  std::string fileFormat{};   // the input's real format, when the plan identifies inputs
  bool converted = false;
  std::string outputPath{};   // the output (without image-number tag) of a converted file
  std::string reason{};       // why a file was not converted
  std::vector<std::string> libraryMessages{};  // what the image libraries said meanwhile
  std::vector<RenamedOutput> renamed{};
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void FileDone(const FileOutcome& outcome) = 0;
};

}  // namespace tolvane
