// Hands a page, mail link or file of the windows to the desktop, and says so when it
// cannot be shown.
#pragma once

#include <functional>
#include <string>

#include "text/language_table.h"
#include "ui/window_services.h"

namespace tolvane {

// What a warning says of a `target` that the desktop could not open, naming what it is
// and showing it as a person reads it (no "%20"): the web page of an http or https
// address, the mail program for a "mailto:" link (with the address it writes to), the
// file for anything else.
std::string TargetFailureText(LanguageTable& texts, const std::string& target);

// Passes `target` to the desktop through `services` without blocking the interface.
// When it cannot be opened (no handler, or one that failed), a warning names it
// (TargetFailureText), with the reason behind the details button. An empty target (a page of a web site that is
// not set) opens nothing. `finished`, when given, runs on the interface thread once the
// outcome is known and any warning has been closed.
void OpenTarget(WindowServices& services, LanguageTable& texts, const std::string& target,
                std::function<void()> finished = {});

}  // namespace tolvane
