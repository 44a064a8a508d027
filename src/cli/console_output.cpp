#include "cli/console_output.h"

#include <new>
#include <string>

#include "cli/stderr_lines.h"

namespace tolvane {

void PrintLine(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

void ConsoleReport::Status(std::string_view line) const {
  if (!quiet_) PrintLine(out_, line);
}

void ConsoleReport::Echo(std::string_view label, std::string_view value) const {
  if (debug_) PrintLine(out_, std::string(label).append(value));
}

bool ConsoleReport::Fail(std::string_view errorLine) const {
  PrintLine(out_, errorLine);
  return false;
}

namespace {

// The warning of an output that is not where the mask put it, or not written at all.
std::string OutputWarning(const FileOutcome& outcome, const NamedOutput& output) {
  const auto escaped = [](const std::string& text) { return EscapeForTerminal(text, 4096); };
  if (output.kept)
    return escaped(output.path) + " exists and is kept; image " +
           std::to_string(output.imageNumber) + " of " + escaped(outcome.inputPath) +
           " is not written";
  std::string warning = escaped(output.wanted) +
                        (output.wantedExists ? " exists" : " was written earlier in this run") +
                        "; saved as " + escaped(output.path);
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
    PrintLine(out_, "Processing: " + outcome.inputPath);
    PrintLine(out_, "File Format: " + outcome.fileFormat);
    for (const std::string& message : outcome.libraryMessages)
      PrintLine(out_, "Library Message: " + EscapeForTerminal(message, 4096));
  }
  if (outcome.converted) {
    for (const NamedOutput& output : outcome.outputs) {
      if (output.wanted.empty() && !output.kept) continue;
      progress_.Above([&] { PrintWarning(err_, OutputWarning(outcome, output)); });
    }
    if (debug_) PrintLine(out_, "[OK] Saving As: " + outcome.outputPath);
    return;
  }
  if (debug_) PrintLine(out_, "[ERROR] Unable to convert the file!");
  progress_.Above(
      [&] { PrintFileFailure(err_, outcome.inputPath, EscapeForTerminal(outcome.reason, 4096)); });
}

}  // namespace tolvane
