#include "ui/web_targets.h"

#include "cli/product_info.h"
#include "text/string_util.h"

namespace tolvane {

std::string ManualPath(const std::string& programFolder) {
  return programFolder + "manual/tolvane.html";
}

std::string FeedbackMailLink() {
  const std::string subject = ReplaceAllIgnoringCase(ProgramTitle() + " Feedback", " ", "%20");
  return "mailto:" + std::string(kSupportAddress) + "?subject=" + subject;
}

std::string ProductPageAddress() { return std::string(kMakerWebAddress) + "/"; }

}  // namespace tolvane
