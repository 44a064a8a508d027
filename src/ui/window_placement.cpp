/*
 * Places windows by plain rectangle arithmetic: FitOntoScreens moves and shrinks a framed window
 * onto the screen it overlaps most, FitMinimumSize caps a minimum size to a screen, and
 * PlaceBeside puts a second window next to the main one.
 */
#include "ui/window_placement.h"

#include <algorithm>

namespace tolvane {
namespace {

constexpr int kGap = 8;  // between two windows side by side

int64_t Area(const QRect& rect) {
  // Uses 64 bits so that a large rect cannot overflow; an empty rect scores 0.
  return rect.isEmpty() ? 0 : int64_t{rect.width()} * rect.height();
}

// `start` moved into [low, high - length], or to `low` when the length does not fit.
int Within(int start, int length, int low, int high) {
  // Example: start 900, length 300, range 0 to 1000 gives 700.
  return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect FitOntoScreens(const QRect& window, const std::vector<QRect>& screens, const QMargins& frame) {
  if (screens.empty()) return window;
  const QRect outer(window.topLeft(), window.size().grownBy(frame));
  const QRect* best = &screens.front();
  for (const QRect& screen : screens)
    if (Area(screen.intersected(outer)) > Area(best->intersected(outer))) best = &screen;
  const QSize size = outer.size().boundedTo(best->size());
  // Uses right() + 1 because QRect's right edge is inclusive.
  return QRect(QPoint(Within(outer.x(), size.width(), best->left(), best->right() + 1),
                      Within(outer.y(), size.height(), best->top(), best->bottom() + 1)),
               size.shrunkBy(frame));
}

QSize FitMinimumSize(const QSize& minimum, const QRect& screen, const QMargins& frame) {
  // expandedTo keeps a frame larger than the screen from giving a negative size.
  return minimum.boundedTo(screen.size().shrunkBy(frame)).expandedTo(QSize(0, 0));
}

QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen) {
  int x = main.right() + 1 + kGap;
  // Tries the right of main, then the left, then flush with the screen's right edge; Within clamps
  // the result.
  if (x + size.width() > screen.right() + 1) {
    x = main.left() - kGap - size.width();
    if (x < screen.left()) x = screen.right() + 1 - size.width();
  }
  return QPoint(Within(x, size.width(), screen.left(), screen.right() + 1),
                Within(main.top(), size.height(), screen.top(), screen.bottom() + 1));
}

}  // namespace tolvane
