/*
 * Forwards a target to the opener only when both are non-empty.
 */
#include "online/open_target.h"

namespace tolvane {

void OpenTarget(const DocumentOpener& openDocument, const std::string& target) {
  if (!target.empty() && openDocument) openDocument(target);
}

}  // namespace tolvane
