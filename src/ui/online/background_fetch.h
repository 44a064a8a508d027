// Runs the fetch of a small text on a thread of its own while the interface thread
// goes on repainting.
#pragma once

#include <string>

#include "platform/fetch_small_text.h"

class QWidget;

namespace tolvane {

// FetchSmallText on a worker thread. Meanwhile a local event loop keeps the windows
// painted; `window` (may be null) takes no input and the cursor shows that the program
// is busy. Returns when the fetch has ended, within its limits.
std::string FetchWhileRepainting(QWidget* window, const std::string& address,
                                 const std::string& userAgent, const FetchLimits& limits);

}  // namespace tolvane
