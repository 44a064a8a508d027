// Where the program's own files and a user's additions are found. A program run from
// its build tree (or from an unpacked folder) has its data beside it; an installed one
// finds it in the installed layout relative to its own folder ("../share/tolvane/"
// beside "bin/"), wherever the whole tree was installed.
#pragma once

#include <string>

namespace tolvane {

// The folder of the program's data (gfx/, manual/), ending in "/": `programFolder`
// itself when it holds a "gfx" or "manual" folder, else the installed data folder
// relative to it, whether or not that exists (it is then where the data should be).
std::string ProgramDataFolder(const std::string& programFolder);

// The folder of the window module, ending in "/": `programFolder` when the module lies
// beside the program, else the installed module folder relative to it.
std::string ProgramModuleFolder(const std::string& programFolder);

// The file name of the window module.
std::string WindowModuleName();

// The user's home folder from HOME, else from the password database; empty when
// neither names an absolute path.
std::string HomeFolder();

// "$XDG_CACHE_HOME/" (when absolute; else "~/.cache/"), ending in "/"; empty without a
// home folder. Nothing is created.
std::string UserCacheFolder();

// "$XDG_DATA_HOME/tolvane/" (else "~/.local/share/tolvane/"), ending in "/"; empty
// without a home folder. Nothing is created.
std::string UserDataFolder();

}  // namespace tolvane
