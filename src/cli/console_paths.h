// How the console run reads the paths typed for its input and output folder. "/" is
// the only separator; a "\" is an ordinary character of a name.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// True when `path` names a file by its extension: scanning back from the end, a "."
// with at least one character after it is met before any blank or "/", and that "."
// neither begins the path nor directly follows "/" (a hidden name or "./").
bool HasFileExtension(std::string_view path);

// True when the input `path` (relative ones taken from `currentFolder`, which ends in
// "/") is a file: something other than a folder exists there, or nothing does and the
// path has a file extension. An existing folder is a folder whatever its name
// ("icons-1.0").
bool NamesInputFile(std::string_view path, std::string_view currentFolder);

// A folder as the run uses it: a relative folder (not beginning with "/") is taken from
// `currentFolder` (ending in "/") after a leading "./" is dropped, and the result ends
// in "/". ".." may stand anywhere.
std::string CompleteFolder(std::string_view folder, std::string_view currentFolder);

}  // namespace tolvane
