// Names the real format of a file from its first bytes, whatever its extension says;
// used for the diagnostic "File Format: " line of a conversion.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

inline constexpr std::string_view kUnrecognizedFile = "[ERROR] UNRECOGNIZED";

// The name of the file's format ("ICO", "PNG", "JPEG/EXIF", ...), or
// kUnrecognizedFile for a file that is missing, unreadable, empty or of no known kind.
std::string IdentifyFile(const std::string& path);

}  // namespace tolvane
