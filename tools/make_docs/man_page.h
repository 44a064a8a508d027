// The manual page tolvane(1), in roff: a hand-written frame with the option sections
// filled in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "option_docs.h"

namespace makedocs {

// `frame` with "@OPTIONS@" replaced by the option sections and every "@NAME@" of
// `fields` by its text.
std::string ManPage(const std::string& frame, const std::vector<OptionSection>& sections,
                    const std::map<std::string, std::string>& fields);

// `text` made safe for roff: backslashes written as "\e", the hyphens of option names
// as "\-", and a line that would start with "." or "'" protected.
std::string RoffText(const std::string& text);

}  // namespace makedocs
