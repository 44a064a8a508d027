#include "ui/online/open_target.h"

#include "ui/message_boxes.h"

namespace tolvane {

void OpenTarget(WindowServices& services, LanguageTable& texts, const std::string& target,
                std::function<void()> finished) {
  if (target.empty() || !services.openDocument) {
    if (finished) finished();
    return;
  }
  services.openDocument(target, [&services, &texts, target,
                                 finished = std::move(finished)](const DocumentOpening& opening) {
    if (!opening.opened)
      ShowWarning(services.messages, texts,
                  FillPlaceholders(texts.LookupText("Msg", "Unable to open file"), target),
                  opening.reason);
    if (finished) finished();
  });
}

}  // namespace tolvane
