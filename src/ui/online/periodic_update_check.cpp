#include "ui/online/periodic_update_check.h"

#include <QTimer>

#include "ui/online/update_check.h"
#include "platform/clock.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/web_targets.h"

namespace tolvane {
namespace {

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

}  // namespace

std::optional<int> UpdatePeriodDays(int updateRange) {
  switch (updateRange) {
    case 0:
      return 1;
    case 1:
      return 7;
    case 3:
      return 90;
    case 4:
      return 180;
    case 5:
      return std::nullopt;
    default:
      return 30;
  }
}

bool PeriodicUpdateCheck(QWidget* window, Settings& settings, WindowServices& services,
                         LanguageTable& texts, int32_t now) {
  const std::optional<int> days = UpdatePeriodDays(settings.updateRange);
  if (!days) return false;
  if (int64_t{settings.updateDate} + *days * kSecondsPerDay >= now) return false;
  // The question is asked once per period, also when it is answered No.
  settings.updateDate = now;
  if (AskYesNo(services.messages, texts, "Ask check for updates", "Check for Updates",
               MessageIcon::kQuestion))
    CheckForUpdate(window, services, texts);
  return true;
}

void StartPeriodicUpdateCheck(MainWindow& window) {
  // The screenshot mode asks nothing, and without a web site there is nothing to ask.
  if (window.run().mode == RunMode::Screenshots || SiteAddress().empty()) return;
  QTimer::singleShot(0, &window, [&window] {
    PeriodicUpdateCheck(&window, window.settings(), window.services(), window.texts(),
                        LocalNowSeconds());
  });
}

}  // namespace tolvane
