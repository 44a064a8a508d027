// Values of a theme pack's "theme.cfg".
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The value of `key` in section `section` of the theme.cfg text `text`, or an empty
// string. Sections and keys are found without regard to case. The key matches the
// start of the first line after the section line that begins with it; lines end in
// CR LF, and a key line without a closing CR LF gives nothing. The value is the text
// between the line's first "=" and a second one (or the line's end), with spaces,
// then tabs, then CR, then LF removed from both ends. A section ends at the next "[".
std::string ConfigValue(std::string_view text, std::string_view section, std::string_view key);

}  // namespace tolvane
