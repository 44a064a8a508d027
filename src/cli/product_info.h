// The product's name, version, web addresses and the constants that the console
// banner, the window title and the single-instance guard share.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

inline constexpr std::string_view kProductTitle = "Kestrova";
inline constexpr int kBuildNumber = 240;
inline constexpr std::string_view kMakerWebAddress = "https://www.orvandel.example/tolvane";
inline constexpr std::string_view kSupportAddress = "support@orvandel.example";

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
