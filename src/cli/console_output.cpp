#include "cli/console_output.h"

#include <string>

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

}  // namespace tolvane
