/*
 * Defines the product's address constants from build settings, derives the version text and
 * program title from the build number, and takes the notice line from the setting table's
 * watermark default.
 */
#include "program/product_info.h"

#include "settings/setting_table.h"
#include "text/string_util.h"

#if !defined(TOLVANE_SITE_ADDRESS) || !defined(TOLVANE_SUPPORT_ADDRESS)
#error "TOLVANE_SITE_ADDRESS and TOLVANE_SUPPORT_ADDRESS come from the CMake build settings"
#endif

namespace tolvane {

constinit const std::string_view kMakerSiteAddress = TOLVANE_SITE_ADDRESS;
constinit const std::string_view kSupportAddress = TOLVANE_SUPPORT_ADDRESS;
constinit const std::string_view kMakerWebAddress = TOLVANE_SITE_ADDRESS "/tolvane";

// Worked trace for 240: "240" becomes "2.40", then "2.4.0", which is cut to "2.4". A one-digit
// number stays as it is.
std::string VersionText(int buildNumber) {
  std::string text = std::to_string(buildNumber);
  if (text.size() >= 2) text.insert(1, ".");
  if (text.size() >= 4) text.insert(3, ".");
  if (text.ends_with('0')) text.resize(3);
  return text;
}

std::string ProgramTitle() {
  return std::string(kProductTitle) + " " + VersionText(kBuildNumber);
}

std::string NoticeLine() {
  const SettingDef* text = FindSetting("Watermark", "Text");
  // A missing Watermark Text row gives an empty notice line. The replacement ignores case.
  return ReplaceAllIgnoringCase(text ? text->textDefault : std::string_view(), "\xC2\xA9", "(c)");
}

}  // namespace tolvane
