// Whether a filename mask, or a name it expands to, stays inside the output folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// Whether a `Filename Mask` can name files inside the output folder, whatever its
// tokens become: empty (the default), or a relative path of at most kMaxMaskBytes - 1
// bytes whose every "/"-separated part holds something other than "." and "..".
inline constexpr size_t kMaxMaskBytes = 4096;
bool IsUsableMask(std::string_view mask);
// Why IsUsableMask refuses a mask ("is an absolute path", "would leave the output
// folder", "does not name a file", "is longer than ..."); empty when it does not.
std::string MaskProblem(std::string_view mask);

// Why `name` cannot be a path below the output folder; empty when it can: it must not
// begin with "/", and every part between two "/" must hold something other than "."
// and "..", so that a name never leaves the folder or names a folder.
std::string RelativeNameProblem(std::string_view name);

}  // namespace tolvane
