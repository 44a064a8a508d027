#include "ui/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace tolvane {
namespace {

// The box answers with the button that was pressed, whatever order the desktop's style
// puts the buttons in; Escape presses the last one.
TEST(MessageBoxesTest, AChoiceBoxAnswersWithThePressedButtonAndItsCheckBox) {
  testing::EnsureGuiApplication();
  const ChoiceBox box{.icon = MessageIcon::kQuestion,
                      .title = "Title",
                      .text = "Line one\r\nLine two",
                      .buttons = {"Replace", "Keep", "Rename", "Cancel"},
                      .defaultButton = 2,
                      .checkText = "Do this every time"};
  const struct {
    const char* press;  // the caption with its Alt+letter key; null for Escape
    bool check;
    size_t button;
  } cases[] = {{"&Keep", true, 1}, {"R&ename", false, 2}, {"&Replace", false, 0}, {nullptr, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    QString text;
    QString defaultCaption;
    testing::WhenModal([&](QWidget& dialog) {
      auto* shown = qobject_cast<QMessageBox*>(&dialog);
      if (!shown) return false;
      text = shown->text();
      defaultCaption = shown->defaultButton()->text();
      shown->checkBox()->setChecked(c.check);
      for (QAbstractButton* button : shown->buttons())
        if (c.press && button->text() == c.press) {
          button->click();
          return true;
        }
      QTest::keyClick(shown, Qt::Key_Escape);
      return true;
    });
    QtMessageBoxes boxes;
    const Choice choice = boxes.Choose(box);
    EXPECT_EQ(choice.button, c.button);
    EXPECT_EQ(choice.checked, c.check);
    EXPECT_EQ(text, "Line one\nLine two");
    EXPECT_EQ(defaultCaption, "R&ename");
  }
}

// The icon is drawn for the screen's scale: at twice the scale with twice the pixels,
// shown at the style's size.
TEST(MessageBoxesTest, IconsAreDrawnForTheScaleOfTheScreen) {
  testing::EnsureGuiApplication();
  const QStyle& style = *QApplication::style();
  const int edge = style.pixelMetric(QStyle::PM_MessageBoxIconSize);
  for (const MessageIcon icon : {MessageIcon::kWarning, MessageIcon::kError, MessageIcon::kInformation,
                                 MessageIcon::kQuestion})
    for (const qreal ratio : {1.0, 2.0}) {
      const QPixmap pixmap = MessageIconPixmap(icon, style, ratio);
      EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
      EXPECT_EQ(pixmap.size(), QSize(edge, edge) * ratio);
      EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(edge, edge));
    }
}

}  // namespace
}  // namespace tolvane
