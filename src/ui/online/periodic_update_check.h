// The update check that the windowed face makes by itself once the chosen period has
// passed since the last one.
#pragma once

#include <cstdint>
#include <optional>

#include "settings/settings.h"
#include "text/language_table.h"
#include "ui/window_services.h"

class QWidget;

namespace tolvane {

class MainWindow;

// The period in days of an `Update Range`: 0 every day, 1 every week, 2 every month,
// 3 every 3 months, 4 every 6 months; nothing for 5 (never); any other value 30 days.
std::optional<int> UpdatePeriodDays(int updateRange);

// When the period of `Update Range` has passed since `Update Date` (`now` in the same
// local seconds), asks whether to check for updates and runs the check on Yes;
// whatever the answer, `Update Date` becomes `now`. Returns whether it asked.
bool PeriodicUpdateCheck(QWidget* window, Settings& settings, WindowServices& services,
                         LanguageTable& texts, int32_t now);

// Runs PeriodicUpdateCheck for the main window once its event loop runs, after the
// window has been shown. The screenshot mode (mode marker "T") never checks, nor does a
// program without a web site.
void StartPeriodicUpdateCheck(MainWindow& window);

}  // namespace tolvane
