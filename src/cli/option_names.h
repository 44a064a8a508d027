// The names of the console's options: the console's own, which the settings table does
// not hold, and the look-up of the option that a mistyped name most likely meant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

enum class ConsoleOption : uint8_t {
  Input,        // "-i", "--input": with a value; the short forms of these three take
  Output,       // "-o", "--output"   the next parameter as their value
  Conversion,   // "-c", "--conversion"
  Debug,        // "-d", "--debug": flags
  Quiet,        // "-q", "--quiet"
  Pause,        // "-p", "--pause"
  DryRun,       // "--dry-run": lists what a run would write, writes nothing
  Profile,      // "--profile": applies a profile file
  Help,         // "-h", "-?", "--help": one-shot commands wherever they stand
  Version,      // "-v", "--version"
  Screenshots,  // "-t": one-shot commands only as the first parameter
  Uninstall,    // "-u"
  Unused,       // options of input kinds this program does not read: a value, no effect
};

// The console's own option named `upperName` (upper case, as ParameterName gives it);
// nullopt for the options of the settings table and for unknown names.
std::optional<ConsoleOption> FindConsoleOption(std::string_view upperName);

// The option, in lower case, that an unknown option name as typed ("--jpg-qualty",
// "-jpg-quality", "-i=a.ico") most likely meant; empty when no option is near.
std::string SuggestOption(std::string_view typedName);

}  // namespace tolvane
