// Where the running program file lives. Its folder locates the program's own data
// (gfx/, the manual); user files are never looked for there.
#pragma once

#include <string>

namespace tolvane {

// The full path of the running program file; empty when the system does not tell.
std::string ProgramPath();

// The folder of the running program file, ending in "/"; empty when unknown.
std::string ProgramFolder();

// The program file's name without folder and extension ("tolvane").
std::string ProgramName();

}  // namespace tolvane
