// What a dry run prints per file, in input order: one line on standard output for every
// image a real run would write, and for every file that would fail.
#pragma once

#include <cstdio>
#include <string>

#include "cli/progress_line.h"
#include "engine/run/run_observer.h"

namespace tolvane {

// The line of one output, fields apart by tabs: input path, image number (from 1),
// output path, and a mark when the output would replace a file that is there
// ("replaces an existing file"), take another name because an earlier output of the
// run or a file from before it has its own ("renamed from WANTED"), not be written
// because a file from before the run keeps its name ("keeps the existing file"), or be
// refused because it would replace a file the run reads ("refused: it would replace a
// file this run reads"). Paths are escaped on a terminal and written as their bytes
// elsewhere (ShownName).
// With `asks` (`--existing=ask`) the run would ask before it replaced a file, so an
// output that would replace one is marked "the run asks before it replaces the
// existing file".
std::string DryRunLine(const std::string& inputPath, const NamedOutput& output, bool asks = false);

// The line of a file that would fail before any output is named: input path, "-", "-",
// "fails: " and the reason.
std::string DryRunFailureLine(const std::string& inputPath, const std::string& reason);

// Prints the lines of each file as the committer reports it: a converted file's outputs,
// a refused file's refused output, or a failed file's reason. With the debug option the
// worker's "Processing: " and "File Format: " lines come first.
class DryRunLines : public RunObserver {
 public:
  DryRunLines(std::FILE* out, bool debug, bool asks, ProgressLine& progress)
      : out_(out), debug_(debug), asks_(asks), progress_(progress) {}

  void FileDone(const FileOutcome& outcome) override;

 private:
  void Print(const FileOutcome& outcome);

  std::FILE* out_;
  bool debug_;
  bool asks_;
  ProgressLine& progress_;
};

}  // namespace tolvane
