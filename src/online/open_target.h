// Hands a web page or mail link of the online windows to the desktop.
#pragma once

#include <functional>
#include <string>

namespace tolvane {

using DocumentOpener = std::function<void(const std::string&)>;

// Passes `target` to `openDocument`; an empty target (a page of a web site that is not
// set) opens nothing.
void OpenTarget(const DocumentOpener& openDocument, const std::string& target);

}  // namespace tolvane
