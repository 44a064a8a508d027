// The console's help text.
#pragma once

#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The lines of the help text for a program file named `programName`. The example lines
// name an input extension drawn from `inputExtensions` with `random`, anew for each line.
std::vector<std::string> HelpText(std::string_view programName,
                                  std::span<const std::string> inputExtensions,
                                  std::mt19937& random);

}  // namespace tolvane
