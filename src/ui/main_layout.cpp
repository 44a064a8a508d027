/*
 * Turns the font scale and the window's inner size into control rectangles. InitialMainLayout
 * gives the places controls are created at. ComputeMainLayout keeps the x positions, the label
 * widths and the label and box heights of that start layout, and derives the rest from the
 * available width and height, so the two must stay in step.
 */
#include "ui/main_layout.h"

#include "ui/font_scale.h"

namespace tolvane {

QSize MainWindowMinimumSize(double scale) {
  return Scaled(QSize(kMainWindowMinWidth, kMainWindowMinHeight), scale);
}

MainLayout InitialMainLayout(double scale) {
  const auto at = [scale](int x, int y, int width, int height) {
    return Scaled(QRect(x, y, width, height), scale);
  };
  MainLayout layout;
  // An empty rectangle; the container gets its real place only from ComputeMainLayout.
  layout.container = QRect(0, 0, 0, 0);
  layout.inputList = at(10, 10, 380, 100);
  layout.filenameColumnWidth = Scaled(290, scale);
  layout.outputFolderLabel = at(10, 115, 380, 20);
  layout.outputFolderBox = at(10, 130, 380, 21);
  layout.outputFolderButton = at(396, 129, 24, 24);
  layout.outputFormatLabel = at(10, 155, 380, 20);
  layout.outputFormatBox = at(10, 170, 380, 21);
  layout.outputFormatButton = at(396, 169, 24, 24);
  layout.convertButton = at(400, 10, 100, 100);
  return layout;
}

MainLayout ComputeMainLayout(const MainLayoutInput& input) {
  const double s = input.scale;
  const auto px = [s](int pixels) { return Scaled(pixels, s); };
  const int w = input.innerWidth;
  // Height left for the container after the three bars. At scale 1, with a 510 by 330 window and
  // bars of 20, 30 and 20, a is 260. The list is then 380 by 151, the boxes sit at y 181 and 221,
  // and the Convert button at x 400, matching the start layout at the smallest width.
  const int a =
      input.innerHeight - input.menuBarHeight - input.toolBarHeight - input.statusBarHeight;
  const MainLayout start = InitialMainLayout(s);
  MainLayout layout;
  // Placed at the toolbar's height, since the toolbar takes the top of the same central area.
  layout.container = QRect(start.container.x(), input.toolBarHeight, w, a - px(10));
  layout.inputList = QRect(start.inputList.x(), start.inputList.y(), w - px(130), a - px(109));
  layout.filenameColumnWidth = w - px(160);
  layout.outputFolderLabel = QRect(start.outputFolderLabel.x(), a - px(94),
                                   start.outputFolderLabel.width(), start.outputFolderLabel.height());
  layout.outputFolderBox =
      QRect(start.outputFolderBox.x(), a - px(79), w - px(130), start.outputFolderBox.height());
  layout.outputFolderButton = QRect(w - px(114), a - px(80), px(24), px(24));
  layout.outputFormatLabel = QRect(start.outputFormatLabel.x(), a - px(54),
                                   start.outputFormatLabel.width(), start.outputFormatLabel.height());
  layout.outputFormatBox =
      QRect(start.outputFormatBox.x(), a - px(39), w - px(130), start.outputFormatBox.height());
  layout.outputFormatButton = QRect(w - px(114), a - px(40), px(24), px(24));
  layout.convertButton = QRect(w - px(110), start.convertButton.y(), start.convertButton.width(),
                               start.convertButton.height());
  return layout;
}

}  // namespace tolvane
