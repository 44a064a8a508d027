// Every place outside the program that a command leads to: the user manual beside the
// program, the mails to the maker and the pages of the maker's web site. The web site
// is the build setting, or TOLVANE_SITE_URL from the environment when that is set (for
// tests and mirrors); a TOLVANE_SITE_URL that is empty or no web address means no site,
// and every page of the site is then the empty text, which opens nothing.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The HTML user manual installed in the folder "manual" beside the program.
std::string ManualPath(const std::string& programFolder);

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
