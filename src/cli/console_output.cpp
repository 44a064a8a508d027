#include "cli/console_output.h"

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

void ConsoleRunLines::FileDone(const FileOutcome& outcome) {
  if (debug_) {
    PrintLine(out_, "Processing: " + outcome.inputPath);
    PrintLine(out_, "File Format: " + outcome.fileFormat);
    for (const std::string& message : outcome.libraryMessages)
      PrintLine(out_, "Library Message: " + EscapeForTerminal(message, 4096));
  }
  if (outcome.converted) {
    for (const NamedOutput& output : outcome.outputs) {
      if (output.wanted.empty()) continue;
      progress_.Above([&] {
        PrintWarning(err_, EscapeForTerminal(output.wanted, 4096) +
                               " was written earlier in this run; saved as " +
                               EscapeForTerminal(output.path, 4096));
      });
    }
    if (debug_) PrintLine(out_, "[OK] Saving As: " + outcome.outputPath);
    return;
  }
  if (debug_) PrintLine(out_, "[ERROR] Unable to convert the file!");
  progress_.Above(
      [&] { PrintFileFailure(err_, outcome.inputPath, EscapeForTerminal(outcome.reason, 4096)); });
}

}  // namespace tolvane
