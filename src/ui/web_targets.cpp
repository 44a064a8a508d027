#include "ui/web_targets.h"

#include "cli/product_info.h"
#include "platform/data_folders.h"
#include "platform/file_io.h"
#include "text/string_util.h"
#include "ui/message_boxes.h"

namespace tolvane {

std::string ManualPath(const std::string& programFolder) {
  return ProgramDataFolder(programFolder) + "manual/tolvane.html";
}

void OpenUserManual(const std::string& programFolder, WindowServices& services, LanguageTable& texts) {
  const std::string manual = ManualPath(programFolder);
  const bool shown = ReadFileBytes(manual, 1) && services.openDocument && services.openDocument(manual);
  if (shown) return;
  const std::string text = FillPlaceholders(texts.LookupText("Msg", "Unable to open file"), manual);
  ShowWarning(services.messages, texts, text);
}

std::string FeedbackMailLink() {
  const std::string subject = ReplaceAllIgnoringCase(ProgramTitle() + " Feedback", " ", "%20");
  return "mailto:" + std::string(kSupportAddress) + "?subject=" + subject;
}

std::string ProductPageAddress() { return std::string(kMakerWebAddress) + "/"; }

}  // namespace tolvane
