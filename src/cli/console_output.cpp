/*
 * Prints the console face's lines and keeps the first write failure in a process-wide atomic that
 * FirstWriteError reports. ConsoleReport filters one run's lines by its quiet and debug flags.
 * ConsoleRunLines is the observer that a conversion feeds one FileOutcome per file: debug lines go
 * to standard output, while warnings and failures go to standard error above the progress line.
 */
#include "cli/console_output.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <string>

#include "program/stderr_lines.h"

namespace tolvane {
namespace {

// 0 means no write has failed; once set, it keeps that first error number.
std::atomic<int> firstWriteError{0};

// Names on standard output and on standard error, each as its stream shows them.
std::string OnOut(std::string_view text) { return ShownName(Stream::Out, text, kLongestName); }
std::string OnErr(std::string_view text) { return ShownName(Stream::Err, text, kLongestName); }

}  // namespace

void PrintLine(std::FILE* out, std::string_view text) {
  // Once the stream's error indicator is set, nothing more is written, so a failed stream stays
  // silent and its first error is not overwritten.
  if (std::ferror(out)) return;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  if (std::fflush(out) != 0) {
    int none = 0;
    // The exchange succeeds only while the value is still 0, so later failures leave the first
    // one. An errno of 0 is stored as EIO, so a failure never reads as "none".
    firstWriteError.compare_exchange_strong(none, errno != 0 ? errno : EIO);
  }
}

int FirstWriteError() { return firstWriteError.load(); }

void ConsoleReport::Status(std::string_view line) const {
  if (!quiet_) PrintLine(out_, line);
}

void ConsoleReport::Echo(std::string_view label, std::string_view value) const {
  // Only the value goes through OnOut; the label is printed as given.
  if (debug_) PrintLine(out_, std::string(label).append(OnOut(value)));
}

bool ConsoleReport::Fail(std::string_view errorLine, std::string_view reason) const {
  if (!errorLine.empty()) PrintLine(out_, errorLine);
  PrintError(err_, reason);
  return false;
}

void PrintFileHeader(std::FILE* out, const FileOutcome& outcome) {
  PrintLine(out, "Processing: " + OnOut(outcome.inputPath));
  PrintLine(out, "File Format: " + outcome.fileFormat);
  if (!outcome.readAs.empty()) PrintLine(out, "Read As: " + outcome.readAs);
  for (const NamedOutput& output : outcome.outputs)
    if (!output.origin.empty())
      PrintLine(out, "Image " + std::to_string(output.imageNumber) + ": " + OnOut(output.origin));
}

namespace {

// The warning of an output that is not where the mask put it, or not written at all.
std::string OutputWarning(const FileOutcome& outcome, const NamedOutput& output) {
  // A kept output means the existing file won and this image was not written at all.
  if (output.kept)
    return OnErr(output.path) + " exists and is kept; image " +
           std::to_string(output.imageNumber) + " of " + OnErr(outcome.inputPath) +
           " is not written";
  // Otherwise the output went under another name, because the wanted one existed or an earlier
  // output of the same run had taken it.
  std::string warning = OnErr(output.wanted) +
                        (output.wantedExists ? " exists" : " was written earlier in this run") +
                        "; saved as " + OnErr(output.path);
  if (output.replacesFile) warning += ", replacing an existing file";
  return warning;
}

}  // namespace

void ConsoleRunLines::FileDone(const FileOutcome& outcome) {
  try {
    Print(outcome);
  } catch (const std::bad_alloc&) {
    // Even the lines cannot be made: say so without making any.
    progress_.Above([&] { std::fputs("tolvane: warning: not enough memory to report on a file\n", err_); });
  }
}

void ConsoleRunLines::Print(const FileOutcome& outcome) {
  if (debug_) {
    PrintFileHeader(out_, outcome);
    for (const std::string& message : outcome.libraryMessages)
      PrintLine(out_, "Library Message: " + OnOut(message));
  }
  if (outcome.converted) {
    for (const NamedOutput& output : outcome.outputs) {
      // An output with no other wanted name that was not kept went where the mask put it, so it
      // gets no warning.
      if (output.wanted.empty() && !output.kept) continue;
      progress_.Above([&] { PrintWarning(err_, OutputWarning(outcome, output)); });
    }
    if (debug_) PrintLine(out_, "[OK] Saving As: " + OnOut(outcome.outputPath));
    return;
  }
  if (debug_) PrintLine(out_, "[ERROR] Unable to convert the file!");
  // Failures print in every mode, not only with debug, and go above the progress line so that the
  // bar does not overwrite them.
  progress_.Above([&] { PrintFileFailure(err_, outcome.inputPath, outcome.reason); });
}

}  // namespace tolvane
