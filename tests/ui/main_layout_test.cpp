/*
 * Checks the main window's geometry rule two ways. The first test feeds fixed inner sizes and bar
 * heights to ComputeMainLayout and compares every rectangle with a hand-worked table. The second
 * resizes a started window, reads the real bar heights, and expects each widget's geometry to
 * equal what the same function returns. A final resize below the minimum checks that the window
 * keeps its smallest allowed size.
 */
#include "ui/main_layout.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QHeaderView>

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace tolvane {
namespace {

using testing::WindowFixture;

// Pairs one input to ComputeMainLayout with the full layout it must produce.
struct LayoutCase {
  MainLayoutInput input;
  MainLayout expected;
};

// A = inner height less the three bars: 330 - 20 - 38 - 22 = 250 and 700 - 25 - 46 - 20 = 609.
const LayoutCase kCases[] = {
    {{510, 330, 20, 38, 22},
     {.container = QRect(0, 38, 510, 240),
      .inputList = QRect(10, 10, 380, 141),
      .filenameColumnWidth = 350,
      .outputFolderLabel = QRect(10, 156, 380, 20),
      .outputFolderBox = QRect(10, 171, 380, 21),
      .outputFolderButton = QRect(396, 170, 24, 24),
      .outputFormatLabel = QRect(10, 196, 380, 20),
      .outputFormatBox = QRect(10, 211, 380, 21),
      .outputFormatButton = QRect(396, 210, 24, 24),
      .convertButton = QRect(400, 10, 100, 100)}},
    {{900, 700, 25, 46, 20},
     {.container = QRect(0, 46, 900, 599),
      .inputList = QRect(10, 10, 770, 500),
      .filenameColumnWidth = 740,
      .outputFolderLabel = QRect(10, 515, 380, 20),
      .outputFolderBox = QRect(10, 530, 770, 21),
      .outputFolderButton = QRect(786, 529, 24, 24),
      .outputFormatLabel = QRect(10, 555, 380, 20),
      .outputFormatBox = QRect(10, 570, 770, 21),
      .outputFormatButton = QRect(786, 569, 24, 24),
      .convertButton = QRect(790, 10, 100, 100)}},
};

// In the first case, the list width is 510 - 130 = 380 and its height is 240 - 99 = 141. The
// folder label sits 5 below the list at 10 + 141 + 5 = 156, its box 15 lower at 171, and the
// format rows 40 lower again. The side buttons sit at 10 + 380 + 6 = 396, and the convert button
// at 510 - 110 = 400.
TEST(MainLayoutTest, RuleAnchorsControlsToTheRightAndBottomEdges) {
  for (const LayoutCase& c : kCases) {
    const MainLayout got = ComputeMainLayout(c.input);
    const MainLayout& want = c.expected;
    // Names the failing case by its width, since both cases run in one loop.
    SCOPED_TRACE(c.input.innerWidth);
    EXPECT_EQ(got.container, want.container);
    EXPECT_EQ(got.inputList, want.inputList);
    EXPECT_EQ(got.filenameColumnWidth, want.filenameColumnWidth);
    EXPECT_EQ(got.outputFolderLabel, want.outputFolderLabel);
    EXPECT_EQ(got.outputFolderBox, want.outputFolderBox);
    EXPECT_EQ(got.outputFolderButton, want.outputFolderButton);
    EXPECT_EQ(got.outputFormatLabel, want.outputFormatLabel);
    EXPECT_EQ(got.outputFormatBox, want.outputFormatBox);
    EXPECT_EQ(got.outputFormatButton, want.outputFormatButton);
    EXPECT_EQ(got.convertButton, want.convertButton);
  }
}

TEST(MainLayoutTest, WindowAppliesTheRuleAtEverySizeAndKeepsItsSmallestSize) {
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  for (const QSize size : {QSize(510, 330), QSize(820, 640)}) {
    window.resize(size);
    QCoreApplication::processEvents();
    // Stops this size if the window did not take it, because every expected rectangle below is
    // derived from it.
    ASSERT_EQ(window.size(), size);
    const MainLayout want =
        ComputeMainLayout({.innerWidth = size.width(),
                           .innerHeight = size.height(),
                           .menuBarHeight = window.menuBar()->height(),
                           .toolBarHeight = window.toolBar()->sizeHint().height(),
                           .statusBarHeight = window.statusBar()->height()});
    SCOPED_TRACE(size.width());
    EXPECT_EQ(window.container()->geometry(), want.container);
    EXPECT_EQ(window.inputList()->geometry(), want.inputList);
    // The first column is the list width less 30, which is 510 - 160 = 350 at the smallest size.
    EXPECT_EQ(window.inputList()->header()->sectionSize(0), size.width() - 160);
    EXPECT_EQ(window.outputFolderBox()->geometry(), want.outputFolderBox);
    EXPECT_EQ(window.outputFolderButton()->geometry(), want.outputFolderButton);
    EXPECT_EQ(window.formatBox()->geometry(), want.outputFormatBox);
    EXPECT_EQ(window.formatOptionsButton()->geometry(), want.outputFormatButton);
    EXPECT_EQ(window.convertButton()->geometry(), want.convertButton);
    // The lowest control lies inside the container, which fits in the central area.
    EXPECT_LE(want.outputFormatBox.bottom(), want.container.height());
    EXPECT_LE(window.container()->geometry().bottom(), window.centralWidget()->height());
  }
  // Asks for a size below the minimum; the window must clamp to its smallest size, not take 300 by
  // 200.
  window.resize(300, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.size(), QSize(kMainWindowMinWidth, kMainWindowMinHeight));
}

}  // namespace
}  // namespace tolvane
