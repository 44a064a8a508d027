// Hands a file path, web address or mail link to the desktop's default handler.
#pragma once

#include <chrono>
#include <string>

namespace tolvane {

// What became of one hand-over.
struct DocumentOpening {
  bool opened = false;
  std::string reason;  // why not, when not opened
};

// How long OpenDocument waits for the handler to end by default. A handler that still
// runs by then has started what shows the document (some desktops keep `xdg-open`
// until the browser closes), so that counts as opened.
inline constexpr std::chrono::milliseconds kHandlerPatience{5000};

// Starts `xdg-open` with `target` as its only argument (an argument vector, never a
// shell command line; its standard streams on /dev/null) and waits up to `patience`
// for it to end. Not opened when `target` is empty, when `xdg-open` cannot be started,
// or when it ends with a status other than 0 or by a signal. Blocks: call it off the
// interface thread. A handler that outlives the wait is reaped in the background.
DocumentOpening OpenDocument(const std::string& target,
                             std::chrono::milliseconds patience = kHandlerPatience);

}  // namespace tolvane
