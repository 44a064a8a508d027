// The text of an extension box, made fit for a web address.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// `text` (UTF-8) lower-cased, cut to its first 12 characters, then stripped of every
// character that is not a digit or a letter a to z: "JPG" gives "jpg", ".PNG!" gives
// "png", "very-long-extension" gives "verylongex".
std::string CleanExtension(std::string_view text);

}  // namespace tolvane
