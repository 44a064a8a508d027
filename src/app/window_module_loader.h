// Loads the window module, which holds the windowed face and everything it links (Qt
// among them), only when a window is about to open: console runs never pay for it.
#pragma once

#include <string>

#include "app/window_entries.h"

namespace tolvane {

// The module's entry table: the module beside the program (the build tree), else the
// installed one. nullptr when it is missing, cannot be loaded or belongs to another
// build; the reason is then printed on standard error.
const WindowEntries* LoadWindowModule(const std::string& programFolder);

}  // namespace tolvane
