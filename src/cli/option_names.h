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
  Output,       // "-o", "--output"   the rest of their word or the next parameter
  Conversion,   // "-c", "--conversion"
  Debug,        // "-d", "--debug": flags
  Quiet,        // "-q", "--quiet"
  Pause,        // "-p", "--pause"
  DryRun,       // "--dry-run": lists what a run would write, writes nothing
  List,         // "--list": lists the images of each input, converts nothing
  NulSeparated, // "-0", "--null": lists of paths are separated by NUL bytes, not lines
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

// The console option of a short option's letter in a word of several ("-qd",
// "-cpng"): the switches "d", "q", "p" and "0", and "i", "o" and "c", which take the
// rest of the word (or the next parameter) as their value. Any case.
std::optional<ConsoleOption> FindShortOption(char letter);

// True when `typedName` without its single leading "-" ("-input=x", "-Debug") is the
// name of a long option: a long option written with one hyphen.
bool IsLongOptionWithOneHyphen(std::string_view typedName);

// The option, in lower case, that an unknown option name as typed ("--jpg-qualty",
// "-jpg-quality", "-i=a.ico") most likely meant; empty when no option is near.
std::string SuggestOption(std::string_view typedName);

}  // namespace tolvane
