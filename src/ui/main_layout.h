// The main window's layout rule: where each control goes for the window's current
// size. The controls keep their left edges; the list and the two boxes grow with the
// width, the Convert button and the small buttons follow the right edge, and the lower
// controls stay anchored to the bottom. Every distance and size of the rule grows with
// the interface font (font_scale.h); the numbers below are those at scale 1.
#pragma once

#include <QRect>
#include <QSize>

namespace tolvane {

// The window's smallest size at scale 1; there is no largest.
inline constexpr int kMainWindowMinWidth = 510;
inline constexpr int kMainWindowMinHeight = 330;

// The smallest size at `scale`.
QSize MainWindowMinimumSize(double scale);

// What the rule is given: the window's inner size and the heights of the three bars.
struct MainLayoutInput {
  int innerWidth = 0;
  int innerHeight = 0;
  int menuBarHeight = 0;
  int toolBarHeight = 0;
  int statusBarHeight = 0;
  double scale = 1;  // FontScale of the window's font
};

// Where the controls go. `container` is in the coordinates of the area between the
// menu bar and the status bar (it starts just below the toolbar); every other
// rectangle is inside the container.
struct MainLayout {
  QRect container;
  QRect inputList;
  int filenameColumnWidth = 0;
  QRect outputFolderLabel;
  QRect outputFolderBox;
  QRect outputFolderButton;
  QRect outputFormatLabel;
  QRect outputFormatBox;
  QRect outputFormatButton;
  QRect convertButton;
};

// The positions the controls are created at, before the first layout pass.
MainLayout InitialMainLayout(double scale = 1);

// The rule: with W the inner width and A the inner height less the three bars, the
// list is W - 130 wide and A - 109 high, the boxes W - 130 wide at A - 79 and A - 39,
// the small buttons at x W - 114, the Convert button at x W - 110.
MainLayout ComputeMainLayout(const MainLayoutInput& input);

}  // namespace tolvane
