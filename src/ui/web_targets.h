// Where the Help menu leads: the user manual beside the program, the feedback mail and
// the product's page on the maker's web site.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The HTML user manual installed in the folder "manual" beside the program.
std::string ManualPath(const std::string& programFolder);

// "mailto:", the support address, "?subject=", the window title and " Feedback", with
// the blanks of the subject written as "%20" so that the link is a valid address.
std::string FeedbackMailLink();

// The product's page: its web address and "/".
std::string ProductPageAddress();

}  // namespace tolvane
