// How the console run reads the paths typed for its input and output folder.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// True when `path` names a file by its extension: scanning back from the end, a "."
// with at least one character after it is met before any blank, "/" or "\", and that
// "." neither begins the path nor directly follows "/" or "\" (a hidden name or "./").
bool HasFileExtension(std::string_view path);

// True for a folder typed as "../..." (or ".."), which the console does not accept.
bool ClimbsOutOfFolder(std::string_view folder);

// A folder as the run uses it: a relative folder (not beginning with "/") is taken from
// `currentFolder` (ending in "/") after a leading "./" or ".\" is dropped, and the
// result ends in "/".
std::string CompleteFolder(std::string_view folder, std::string_view currentFolder);

}  // namespace tolvane
