// The uninstall window that the console option "-U" shows for an uninstaller: a check
// box that leads to the maker's uninstall page, and the button Next.
#pragma once

#include <memory>

#include "online/open_target.h"
#include "text/language_table.h"

class QDialog;

namespace tolvane {

// The window "Uninstall", centred on the screen, its box "Full Uninstall - Visit
// Uninstall Center" checked. Next opens the uninstall page when the box is checked and
// then closes the window; the close box closes it.
std::unique_ptr<QDialog> CreateUninstallWindow(LanguageTable& texts, DocumentOpener openDocument);

// Shows that window with the focus and waits, in an event loop of its own, for it to
// close.
void RunUninstallWindow(LanguageTable& texts, DocumentOpener openDocument);

}  // namespace tolvane
