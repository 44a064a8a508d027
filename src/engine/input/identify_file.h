// What a file is, from its first bytes, whatever its extension says: the reader that
// takes it, and the name of its format for the diagnostic "File Format: " line of a
// conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// The readers of inputs. Icons and cursors, and whatever no other reader claims (the
// icon reader names what it cannot read), are icons.
enum class InputContainer : uint8_t {
  Icon,
  Program,         // a Windows program or library: its icon and cursor groups
  AnimatedCursor,  // an .ani file: its frames
};

// How many first bytes ContainerOf looks at.
inline constexpr size_t kContainerHeadBytes = 12;

// The reader of a file that begins with `head`.
InputContainer ContainerOf(std::string_view head);

inline constexpr std::string_view kUnrecognizedFile = "[ERROR] UNRECOGNIZED";

// The name of the file's format ("ICO", "PNG", "JPEG/EXIF", ...), or
// kUnrecognizedFile for a file that is missing, unreadable, empty or of no known kind.
std::string IdentifyFile(const std::string& path);

}  // namespace tolvane
