/*
 * Fetches the update file and reads its leading number. It compares that number with kBuildNumber,
 * reports the result and offers the product page when a newer build exists.
 */
#include "ui/online/update_check.h"

#include <limits>

#include "program/product_info.h"
#include "ui/online/background_fetch.h"
#include "ui/online/open_target.h"
#include "ui/message_boxes.h"
#include "ui/web_targets.h"

namespace tolvane {

int LeadingNumber(std::string_view text) {
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // Stops before a digit that could push the number past int's maximum, leaving the digits read
    // so far. For example "123abc" gives 123, and "" or "v2" give 0.
    if (number > (std::numeric_limits<int>::max() - 9) / 10) break;
    number = number * 10 + (c - '0');
  }
  return number;
}

UpdateOutcome CheckForUpdate(QWidget* window, WindowServices& services, LanguageTable& texts,
                             const FetchLimits& limits) {
  const int latest =
      LeadingNumber(FetchWhileRepainting(window, UpdateFileAddress(), ProgramTitle(), limits));
  // A failed fetch and a text that does not start with a digit both read as 0, so both are
  // reported as a connection problem.
  if (latest == 0) {
    ShowError(services.messages, texts, texts.LookupText("Msg", "Internet connection problems"));
    return UpdateOutcome::kConnectionProblem;
  }
  if (latest <= kBuildNumber) {
    ShowInfo(services.messages, texts.LookupText("Msg", "No Update"),
             texts.LookupText("Msg", "No Update Text"));
    return UpdateOutcome::kNoUpdate;
  }
  if (AskYesNo(services.messages, texts, "New Update Text", "New Update", MessageIcon::kQuestion))
    OpenTarget(services, texts, ProductPageAddress());
  return UpdateOutcome::kNewerVersion;
}

}  // namespace tolvane
