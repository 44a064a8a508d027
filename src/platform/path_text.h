// Small helpers for folder and file path texts.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The folder part of a path: up to and including its last "/"; empty when it has none.
// A "\" is an ordinary character of a name.
std::string FolderPart(std::string_view path);

// The file's name without its folder and without its last extension: the part after
// the last "/", less the text from its last "." on, unless a blank comes after that "."
// ("tray.ico" gives "tray", "my tray" stays "my tray"). A "\" is an ordinary character
// of a name.
std::string FileNameWithoutExtension(std::string_view path);

// `folder` with a "/" appended when it does not end in one (an empty text stays empty).
std::string WithTrailingSlash(std::string folder);

}  // namespace tolvane
