// Case mapping of UTF-8 text by the Unicode rules, for file names and other names
// whose letters are not only ASCII. Text that is not valid UTF-8 is mapped byte by
// byte with ASCII rules instead, so that no input is lost or rejected.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

std::string UnicodeUpper(std::string_view text);
std::string UnicodeLower(std::string_view text);

// The first character upper-cased and the rest lower-cased.
std::string UnicodeTitle(std::string_view text);

}  // namespace tolvane
