// Every place outside the program that a command leads to: the user manual in the
// program's data folder, the mails to the maker and the pages of the maker's web site.
// The web site is the build setting, or TOLVANE_SITE_URL from the environment when that
// is set (for tests and mirrors); a TOLVANE_SITE_URL that is empty or no web address
// means no site, and every page of the site is then the empty text, which opens nothing.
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
// or the desktop cannot show it, a warning names the file, so that the user knows
// where it belongs.
void OpenUserManual(const std::string& programFolder, WindowServices& services, LanguageTable& texts);

// "mailto:", the support address, "?subject=", the window title and " Feedback", with
// the blanks of the subject written as "%20" so that the link is a valid address.
std::string FeedbackMailLink();

// "mailto:" and the support address.
std::string SupportMailLink();

// The maker's web site without a "/" at the end; empty when there is none.
std::string SiteAddress();

// The site's root page: the site and "/".
std::string WebSiteAddress();

// The product's page: "/tolvane/" on the site.
std::string ProductPageAddress();

// The update file: "/files/tolvane.dat" on the site.
std::string UpdateFileAddress();

// The converter search: "/find/", the source extension, "-", the target extension and
// "/" on the site.
std::string ConverterSearchAddress(std::string_view from, std::string_view to);

// The uninstall page: "/tolvane/uninstall.html" on the site.
std::string UninstallPageAddress();

}  // namespace tolvane
