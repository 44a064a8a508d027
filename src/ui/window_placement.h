// Where windows go on the desktop: fully on a screen, and side by side.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace tolvane {

// `window` moved, and shrunk where it is larger, so that it lies wholly within the
// screen area that holds most of it; the first area when none holds any of it.
// Unchanged without areas.
QRect FitOntoScreens(const QRect& window, const std::vector<QRect>& screens);

// Where a window of `size` goes beside `main` within `screen`: right of it where it
// fits there, else left of it, else against the right edge of the screen; its top
// level with the top of `main`, moved down or up as far as the screen needs.
QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen);

}  // namespace tolvane
