// Where the Help menu leads: the user manual in the program's data folder, the feedback
// mail and the product's page on the maker's web site.
#pragma once

#include <string>
#include <string_view>

#include "text/language_table.h"
#include "ui/window_services.h"

namespace tolvane {

// The HTML user manual in the folder "manual" of the program's data folder (beside a
// program in its build tree, "../share/tolvane/" of an installed one).
std::string ManualPath(const std::string& programFolder);

// Help > User Manual: hands the manual to the desktop. When the manual cannot be read,
// or no program could be started to show it, a warning names the file, so that the
// user knows where it belongs.
void OpenUserManual(const std::string& programFolder, WindowServices& services, LanguageTable& texts);

// "mailto:", the support address, "?subject=", the window title and " Feedback", with
// the blanks of the subject written as "%20" so that the link is a valid address.
std::string FeedbackMailLink();

// The product's page: its web address and "/".
std::string ProductPageAddress();

}  // namespace tolvane
