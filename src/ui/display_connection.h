// Whether a window can open: a display server that answers, before Qt tries (and
// aborts the process when none does).
#pragma once

#include <string>

namespace tolvane {

// Empty when QT_QPA_PLATFORM names a platform that needs no display server (offscreen,
// say), when the Wayland compositor of WAYLAND_DISPLAY accepts a connection, or when the
// X server of DISPLAY does; otherwise the display that was tried and did not answer ("DISPLAY=:1"),
// or "none" when no display is set. A DISPLAY left over from another session (after
// ssh or sudo) whose server is gone or refuses us counts as no display.
std::string UnansweredDisplay();

}  // namespace tolvane
