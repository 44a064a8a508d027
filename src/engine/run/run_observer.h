// What a face hears of a conversion run while it goes: one report per file, in input
// order, one after the other, from whichever worker thread commits the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

// One output of a file as the committer named it: written, kept, or in a dry run only
// named.
struct NamedOutput {
  int imageNumber = 0;   // in the input file, from 1
  std::string origin{};  // its group or frame in a program or animated cursor; else empty
  std::string path{};    // the name it gets
  std::string wanted{};  // the mask's name when the output got another one; else empty
  // The mask's name held a file from before the run, which `Existing Files` "rename"
  // leaves alone; otherwise an earlier output of the run had it.
  bool wantedExists = false;
  bool replacesFile = false;  // a file that is not of this run has the name and is replaced
  // A file from before the run has the name and stays (`Existing Files` "keep"): the
  // image is not written, and its file still counts as done.
  bool kept = false;
  bool refused = false;  // it would replace a file the run reads: the file is not converted
};

struct FileOutcome {
  int32_t number = 0;       // place in the input order, from 1
  int32_t total = 0;        // files in the run
  std::string inputPath{};
  std::string fileFormat{};   // the input's real format, when the plan identifies inputs
  // How the file was read when not as an icon or cursor ("one-image icon", "program,
  // 6 images in 2 groups"); empty for an icon.
  std::string readAs{};
  // Converted, or kept whole: every output's name holds a file from before the run that
  // `Existing Files` "keep" leaves, so nothing of the file was written (`kept`).
  bool converted = false;
  bool kept = false;
  std::string outputPath{};   // the output (without image-number tag) of a converted file
  std::string reason{};       // why a file was not converted
  std::vector<std::string> libraryMessages{};  // what the image libraries said meanwhile
  // The outputs named, in image order; for a refused file up to the refused one.
  std::vector<NamedOutput> outputs{};
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void FileDone(const FileOutcome& outcome) = 0;
};

}  // namespace tolvane
