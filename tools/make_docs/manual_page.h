// The HTML user manual: a hand-written frame whose console chapter gets its tables of
// options from the same option table as the manual page.
#pragma once

#include <string>
#include <vector>

#include "option_docs.h"

namespace makedocs {

// `frame` with "@OPTIONS@" replaced by one heading and table per section: each option
// is a row (id "option-NAME" after its long name) with its names and value, what it
// does with its keywords, and its default.
std::string ManualPage(const std::string& frame, const std::vector<OptionSection>& sections);

// `text` with "&", "<", ">" and '"' written as HTML entities.
std::string HtmlText(const std::string& text);

}  // namespace makedocs
