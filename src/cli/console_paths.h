// How the console run reads the paths typed for its input and output folder. "/" is
// the only separator; a "\" is an ordinary character of a name.
#pragma once

#include <string>
#include <string_view>

#include "engine/input/input_import.h"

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

// An input as typed, read: "-" is a list from standard input; a file (NamesInputFile)
// ending in ".txt" or ".lst" is a list file and any other a file, both kept as typed;
// anything else is a folder, completed with CompleteFolder.
NamedInput ReadInputName(std::string_view typed, std::string_view currentFolder);

// The folder where the outputs of an input go when no output folder is given, as
// typed: the folder part of a file or list (empty, the current folder, for standard
// input), or the folder itself.
std::string InputHomeFolder(const NamedInput& input, std::string_view typed);

// Why `path` cannot be read as a file of content: "no such file", "a folder, not a
// file", "not a regular file" (a pipe, a device), "the file is empty", or the system's
// reason ("Permission denied"); empty when it can.
std::string FileProblem(const std::string& path);

// Why `path` is no folder to use: "no such folder", "a file, not a folder", or the
// system's reason; empty when it is a folder.
std::string FolderProblem(const std::string& path);

}  // namespace tolvane
