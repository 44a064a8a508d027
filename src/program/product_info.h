// The product's name, version, web addresses and the constants that the console
// banner, the window title and the single-instance guard share.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

inline constexpr std::string_view kProductTitle = "Kestrova";
inline constexpr int kBuildNumber = 240;
// The maker's web site (without a "/" at the end) and support mail address, both build
// settings (TOLVANE_SITE_ADDRESS and TOLVANE_SUPPORT_ADDRESS of the CMake build). The
// web pages that the windows open are made in ui/web_targets.h, which also lets
// TOLVANE_SITE_URL in the environment replace the web site.
extern const std::string_view kMakerSiteAddress;
extern const std::string_view kSupportAddress;
// The product's address on the maker's web site, as the console banner and the
// screenshots show it.
extern const std::string_view kMakerWebAddress;

// The version text of a build number: its decimal digits with "." put in front of the
// second and the fourth character, cut to three characters when it then ends in "0"
// (240 gives "2.4", 241 gives "2.4.1").
std::string VersionText(int buildNumber);

// The product title, one blank and the version text of this build ("Kestrova 2.4").
// It titles the main window and the console and names the single-instance guard.
std::string ProgramTitle();

// The product's notice line: the default watermark text with "©" written as "(c)".
std::string NoticeLine();

}  // namespace tolvane
