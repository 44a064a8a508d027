// Printing the console face's lines: each text followed by a line feed, UTF-8, on the
// stream the face was given (standard output in the program).
#pragma once

#include <cstdio>
#include <string_view>

#include "cli/progress_line.h"
#include "engine/run/run_observer.h"

namespace tolvane {

// Writes the line unless an earlier write to `out` failed: a stream that could not be
// written (a full disk, a reader that has gone) stays silent from then on.
void PrintLine(std::FILE* out, std::string_view text);

// The error number of the first write of PrintLine that failed; 0 when none did.
int FirstWriteError();

// The lines of one console run: status lines that the quiet option suppresses, the
// settings echo that only the debug option prints, and error lines that always show,
// each with its reason on the error stream.
class ConsoleReport {
 public:
  ConsoleReport(std::FILE* out, std::FILE* err, bool quiet, bool debug)
      : out_(out), err_(err), quiet_(quiet), debug_(debug) {}

  // Printed in any mode.
  void Print(std::string_view line) const { PrintLine(out_, line); }
  // Printed unless quiet.
  void Status(std::string_view line) const;
  // Printed with the debug option only, whatever the quiet option says; the value is
  // shown as standard output shows names (ShownName).
  void Echo(std::string_view label, std::string_view value) const;
  // Prints an error line (unless empty), and its reason ("tolvane: REASON", written as
  // given) on the error stream; always false, so that a check can
  // `return report.Fail(...)`.
  bool Fail(std::string_view errorLine, std::string_view reason) const;

 private:
  std::FILE* out_;
  std::FILE* err_;
  bool quiet_;
  bool debug_;
};

// The debug lines that open a file's report: "Processing: " and "File Format: ", then
// "Read As: " for a file not read as an icon or cursor (PNG data under an icon's name, a
// program, an animated cursor), and "Image N: " with the group or frame of each output
// of a program or animated cursor.
void PrintFileHeader(std::FILE* out, const FileOutcome& outcome);

// What a console conversion prints per file, in input order: with the debug option the
// worker's lines on `out` (the file's header, a "Library Message: " line for each thing
// the image libraries said, then "[OK] Saving As: " or
// "[ERROR] Unable to convert the file!"); in every mode a line on `err` for each file
// that failed, with its reason, and a warning for each output that took another name
// (saying when that name replaced an existing file) or that an existing file kept from
// being written. Lines on `err` go above the progress line.
class ConsoleRunLines : public RunObserver {
 public:
  ConsoleRunLines(std::FILE* out, std::FILE* err, bool debug, ProgressLine& progress)
      : out_(out), err_(err), debug_(debug), progress_(progress) {}

  void FileDone(const FileOutcome& outcome) override;

 private:
  void Print(const FileOutcome& outcome);

  std::FILE* out_;
  std::FILE* err_;
  bool debug_;
  ProgressLine& progress_;
};

}  // namespace tolvane
