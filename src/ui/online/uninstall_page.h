// The uninstall window that the console option "-U" shows for an uninstaller: a check
// box that leads to the maker's uninstall page, and the button Next.
#pragma once

#include <memory>

#include "text/language_table.h"
#include "ui/window_services.h"

class QDialog;

namespace tolvane {

// The window "Uninstall", centred on the screen, its box "Full Uninstall - Visit
// Uninstall Center" checked. Next opens the uninstall page when the box is checked and
// then closes the window, once the desktop has taken the page or a warning has said
// that it could not; the close box closes it.
std::unique_ptr<QDialog> CreateUninstallWindow(LanguageTable& texts, WindowServices& services);

// Shows that window with the focus and waits, in an event loop of its own, for it to
// close.
void RunUninstallWindow(LanguageTable& texts, WindowServices& services);

}  // namespace tolvane
