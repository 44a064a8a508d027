// The console's help text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The lines of the help text for a program file named `programName`. The example lines
// name the first of `inputExtensions`, the program's own kind of input, so that the
// text is the same every time.
std::vector<std::string> HelpText(std::string_view programName,
                                  std::span<const std::string> inputExtensions);

}  // namespace tolvane
