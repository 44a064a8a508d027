// The update check: reads the latest version number from the maker's update file and
// compares it with this build's.
#pragma once

#include <string_view>

#include "platform/fetch_small_text.h"
#include "text/language_table.h"
#include "ui/window_services.h"

class QWidget;

namespace tolvane {

enum class UpdateOutcome {
  kConnectionProblem,  // no number could be read
  kNoUpdate,           // the number is not above this build's
  kNewerVersion,       // the number is above this build's
};

// The number that the leading digits of `text` form; 0 when it has none ("2.5" gives 2).
int LeadingNumber(std::string_view text);

// Fetches the update file (the window title as User-Agent) while `window` repaints,
// then tells the user: "Internet connection problems!" when no number was read, "No
// Update" when it is not above this build's, and otherwise asks whether to open the
// product's page, opening it on Yes.
UpdateOutcome CheckForUpdate(QWidget* window, WindowServices& services, LanguageTable& texts,
                             const FetchLimits& limits = {});

}  // namespace tolvane
