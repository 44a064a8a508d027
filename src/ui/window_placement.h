// Where windows go on the desktop: fully on a screen, and side by side.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace tolvane {

// `window` moved, and shrunk where it is larger, so that it lies wholly within the
// screen area that holds most of it; the first area when none holds any of it.
// Unchanged without areas. `window` is placed as a window is moved: its top left is
// that of the frame, `frame` around its inner size (the title bar on top), and the
// whole frame is kept on the screen; the inner size comes back.
QRect FitOntoScreens(const QRect& window, const std::vector<QRect>& screens,
                     const QMargins& frame = {});

// `minimum` no larger than what `screen` holds inside a `frame`: a window's smallest
// size on a small screen (or at a large scale factor).
QSize FitMinimumSize(const QSize& minimum, const QRect& screen, const QMargins& frame);

// Where a window of `size` goes beside `main` within `screen`: right of it where it
// fits there, else left of it, else against the right edge of the screen; its top
// level with the top of `main`, moved down or up as far as the screen needs.
QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen);

}  // namespace tolvane
