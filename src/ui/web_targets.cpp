/*
 * Builds the manual path, the mail links and the site pages. Every page is OnSite applied to a
 * fixed path, so all pages become empty together when SiteAddress is empty.
 */
#include "ui/web_targets.h"

#include <cstdlib>

#include "program/product_info.h"
#include "ui/online/open_target.h"
#include "platform/data_folders.h"
#include "platform/fetch_small_text.h"
#include "platform/file_io.h"
#include "text/string_util.h"
#include "ui/message_boxes.h"

namespace tolvane {
namespace {

// `path` on the maker's web site; empty when there is no site.
std::string OnSite(std::string_view path) {
  const std::string site = SiteAddress();
  // An empty site gives an empty page, not the bare path.
  return site.empty() ? std::string() : site + std::string(path);
}

}  // namespace

std::string ManualPath(const std::string& programFolder) {
  return ProgramDataFolder(programFolder) + "manual/tolvane.html";
}

void OpenUserManual(const std::string& programFolder, WindowServices& services, LanguageTable& texts) {
  const std::string manual = ManualPath(programFolder);
  // Only a manual that ReadFileBytes can read is handed on; otherwise the warning's placeholder is
  // filled with the manual's path.
  if (ReadFileBytes(manual, 1)) {
    OpenTarget(services, texts, manual);
    return;
  }
  const std::string text = FillPlaceholders(texts.LookupText("Msg", "Unable to open file"), manual);
  ShowWarning(services.messages, texts, text);
}

std::string FeedbackMailLink() {
  // Only blanks are encoded: a title "A B" gives the subject "A%20B%20Feedback".
  const std::string subject = ReplaceAllIgnoringCase(ProgramTitle() + " Feedback", " ", "%20");
  return SupportMailLink() + "?subject=" + subject;
}

std::string SupportMailLink() { return "mailto:" + std::string(kSupportAddress); }

std::string SiteAddress() {
  const char* replacement = std::getenv("TOLVANE_SITE_URL");
  // A set variable replaces the build setting even when it is empty, which then yields no site.
  std::string_view site = replacement ? std::string_view(replacement) : kMakerSiteAddress;
  while (site.ends_with('/')) site.remove_suffix(1);
  return SplitWebAddress(site) ? std::string(site) : std::string();
}

std::string WebSiteAddress() { return OnSite("/"); }

std::string ProductPageAddress() { return OnSite("/tolvane/"); }

std::string UpdateFileAddress() { return OnSite("/files/tolvane.dat"); }

std::string ConverterSearchAddress(std::string_view from, std::string_view to) {
  // Example: "doc" to "pdf" gives "/find/doc-pdf/" on the site.
  return OnSite("/find/" + std::string(from) + "-" + std::string(to) + "/");
}

std::string UninstallPageAddress() { return OnSite("/tolvane/uninstall.html"); }

}  // namespace tolvane
