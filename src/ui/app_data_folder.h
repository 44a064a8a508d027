// The per-user folder of the windowed face's settings file.
#pragma once

#include <string>

namespace tolvane {

// `$XDG_CONFIG_HOME` (when it is an absolute path), else `~/.config`, followed by
// `brand` and `product`, ending in "/". Missing folders are created on the way; a
// failure to create them is not reported (reading then finds no file and saving
// fails). Empty when no home folder is known.
std::string AppDataFolder(const std::string& brand, const std::string& product);

}  // namespace tolvane
