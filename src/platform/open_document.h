// Hands a file path, web address or mail link to the desktop's default handler.
#pragma once

#include <string>

namespace tolvane {

// Starts `xdg-open` with `target` as its only argument (an argument vector, never a
// shell command line) and returns without waiting for it; the handler's own success
// is not reported. False when the handler could not be started or `target` is empty.
bool OpenDocument(const std::string& target);

}  // namespace tolvane
