#include "ui/main_layout.h"

namespace tolvane {

MainLayout InitialMainLayout() {
  MainLayout layout;
  layout.container = QRect(0, 0, 0, 0);
  layout.inputList = QRect(10, 10, 380, 100);
  layout.filenameColumnWidth = 290;
  layout.outputFolderLabel = QRect(10, 115, 380, 20);
  layout.outputFolderBox = QRect(10, 130, 380, 21);
  layout.outputFolderButton = QRect(396, 129, 24, 24);
  layout.outputFormatLabel = QRect(10, 155, 380, 20);
  layout.outputFormatBox = QRect(10, 170, 380, 21);
  layout.outputFormatButton = QRect(396, 169, 24, 24);
  layout.convertButton = QRect(400, 10, 100, 100);
  return layout;
}

MainLayout ComputeMainLayout(const MainLayoutInput& input) {
  const int w = input.innerWidth;
  const int a =
      input.innerHeight - input.menuBarHeight - input.toolBarHeight - input.statusBarHeight;
  const MainLayout start = InitialMainLayout();
  MainLayout layout;
  layout.container = QRect(start.container.x(), input.toolBarHeight, w, a - 10);
  layout.inputList = QRect(start.inputList.x(), start.inputList.y(), w - 130, a - 109);
  layout.filenameColumnWidth = w - 160;
  layout.outputFolderLabel = QRect(start.outputFolderLabel.x(), a - 94,
                                   start.outputFolderLabel.width(), start.outputFolderLabel.height());
  layout.outputFolderBox =
      QRect(start.outputFolderBox.x(), a - 79, w - 130, start.outputFolderBox.height());
  layout.outputFolderButton = QRect(w - 114, a - 80, 24, 24);
  layout.outputFormatLabel = QRect(start.outputFormatLabel.x(), a - 54,
                                   start.outputFormatLabel.width(), start.outputFormatLabel.height());
  layout.outputFormatBox =
      QRect(start.outputFormatBox.x(), a - 39, w - 130, start.outputFormatBox.height());
  layout.outputFormatButton = QRect(w - 114, a - 40, 24, 24);
  layout.convertButton = QRect(w - 110, start.convertButton.y(), start.convertButton.width(),
                               start.convertButton.height());
  return layout;
}

}  // namespace tolvane
