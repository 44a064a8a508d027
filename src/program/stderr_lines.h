// The lines the console face writes to standard error, beside the fixed texts on
// standard output: warnings about the command line, one line per failed file, and the
// failure to write standard output itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tolvane {

// The longest name or path shown whole; a typed value is cut sooner (256 bytes).
inline constexpr size_t kLongestName = 4096;

// "tolvane: warning: TEXT". `text` is written as given; escape outside input first.
void PrintWarning(std::FILE* err, std::string_view text);

// "tolvane: TEXT": an error that ends the program. `text` is written as given.
void PrintError(std::FILE* err, std::string_view text);

// "tolvane: PATH: REASON", both shown as standard error shows names (ShownName).
void PrintFileFailure(std::FILE* err, std::string_view path, std::string_view reason);

// The two streams the console writes on.
enum class Stream : uint8_t { Out, Err };

// Looks once whether standard output and standard error are terminals, for ShownName.
// Until it is called both count as terminals.
void NoteTerminalStreams();

// Outside text (a name, a path, a typed value, a library's message) as `stream` shows
// it: escaped (EscapeForTerminal) on a terminal, and as its bytes, cut only beyond
// `limit`, on a pipe or a file, as ls and find write names, so that a script reading the
// lines gets paths that exist.
std::string ShownName(Stream stream, std::string_view text, size_t limit = 256);

// Outside text made safe for a terminal line: control characters (C0 and C1) and bytes
// that are not valid UTF-8 become "\xNN" (tab, line feed and carriage return "\t", "\n",
// "\r", the backslash "\\"), and text beyond `limit` bytes is cut and ends in "...".
// Every name, path, value and library text that the console shows passes through here.
std::string EscapeForTerminal(std::string_view text, size_t limit = 256);

}  // namespace tolvane
