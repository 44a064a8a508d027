// The bash completion of tolvane: option names, the keywords of each option's value,
// and paths where an option takes a file or a folder.
#pragma once

#include <string>
#include <vector>

#include "option_docs.h"

namespace makedocs {

// A completion script for bash-completion's "completions" folder.
std::string BashCompletion(const std::vector<OptionSection>& sections);

}  // namespace makedocs
