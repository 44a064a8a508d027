/*
 * Walks a laid-out window and lists any text that would show cut. FindCutTexts checks a dialog's
 * title, then Finder::Look descends through the visible children that are not windows. Look sends
 * each label, button, drop-down list or tree to its own check and tests controls against their
 * parent's bounds. Each check measures with the widget's own font and style; when the need exceeds
 * the widget's size, Report adds a line naming the widget by its object name or class. The lines
 * collect in problems, which FindCutTexts returns.
 */
#include "ui/text_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

namespace tolvane {
namespace {

// Room around the text of a drop-down list or line inside its frame, top and bottom.
constexpr int kFrameRoom = 2;
// Room around a row's text in a list: its margins and the focus frame.
constexpr int kRowRoom = 8;

class Finder {
 public:
  std::vector<std::string> problems;

  // The four type checks exclude each other in this order, and the bounds check covers more kinds,
  // including line edits, spin boxes, sliders and progress bars. Hidden children and separate
  // windows are skipped together with everything they hold.
  void Look(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) CheckLabel(*label);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) CheckButton(*button);
    else if (const auto* box = qobject_cast<const QComboBox*>(&widget)) CheckBox(*box);
    else if (const auto* tree = qobject_cast<const QTreeWidget*>(&widget)) CheckRows(*tree);
    if (IsControl(widget)) CheckInsideParent(widget);
    for (const QObject* child : widget.children()) {
      const auto* inner = qobject_cast<const QWidget*>(child);
      if (inner && !inner->isWindow() && inner->isVisible()) Look(*inner);
    }
  }

  void CheckTitle(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    // The title is measured in bold, plus kTitleBarRoom; for example, a 300-pixel title needs 420,
    // so a dialog 400 wide is reported.
    const int needed = QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kTitleBarRoom;
    if (needed > window.width())
      Report(window, window.windowTitle(), "window title needs " + std::to_string(needed) + " pixels");
  }

 private:
  static bool IsControl(const QWidget& widget) {
    return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QAbstractSlider*>(&widget) || qobject_cast<const QProgressBar*>(&widget);
  }

  void Report(const QWidget& widget, const QString& text, const std::string& what) {
    // Widgets without an object name are named by their class, such as QPushButton.
    const std::string name = widget.objectName().isEmpty() ? widget.metaObject()->className()
                                                            : widget.objectName().toStdString();
    problems.push_back(name + " \"" + text.toStdString() + "\": " + what);
  }

  static std::string Sizes(QSize needed, QSize has) {
    return "needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) +
           ", has " + std::to_string(has.width()) + "x" + std::to_string(has.height());
  }

  void CheckLabel(const QLabel& label) {
    // Empty labels and labels showing a pixmap have no text to cut.
    if (label.text().isEmpty() || !label.pixmap().isNull()) return;
    if (label.wordWrap()) {
      // A wrapping label can use any width, so only the height it needs at its current width
      // counts.
      const int needed = label.heightForWidth(label.width());
      if (needed > label.height())
        Report(label, label.text(), Sizes({label.width(), needed}, label.size()));
    } else {
      const QSize needed = label.sizeHint();
      if (needed.width() > label.width() || needed.height() > label.height())
        Report(label, label.text(), Sizes(needed, label.size()));
    }
    CheckCovered(label);
  }

  // A widget above the label (later among its siblings) must not lie over its text.
  void CheckCovered(const QLabel& label) {
    const QWidget* parent = label.parentWidget();
    if (!parent || label.wordWrap()) return;
    // The text's box is the size hint clipped to the contents rectangle, placed by the label's
    // alignment and moved into the parent's coordinates, so that it compares with sibling
    // geometry.
    const QSize text(std::min(label.sizeHint().width(), label.contentsRect().width()),
                     std::min(label.fontMetrics().height(), label.contentsRect().height()));
    const QRect drawn = QStyle::alignedRect(label.layoutDirection(), label.alignment(), text,
                                            label.contentsRect())
                            .translated(label.pos());
    bool above = false;
    // Children come in stacking order, so only siblings after the label can lie over it; each
    // covering sibling gives its own line.
    for (const QObject* child : parent->children()) {
      if (child == &label) {
        above = true;
        continue;
      }
      const auto* sibling = qobject_cast<const QWidget*>(child);
      if (above && sibling && sibling->isVisible() && !sibling->isWindow() &&
          sibling->geometry().intersects(drawn))
        Report(label, label.text(),
               std::string("covered by ") + sibling->metaObject()->className());
    }
  }

  // A push button's size hint is at least 80 wide in some styles; what its caption needs
  // is the text with the button's margin and frame.
  void CheckButton(const QAbstractButton& button) {
    if (button.text().isEmpty()) return;
    int width = button.sizeHint().width();
    if (qobject_cast<const QPushButton*>(&button)) {
      const QStyle& style = *button.style();
      // The '&' that marks a shortcut is not drawn, so it is removed before the caption is
      // measured.
      width = button.fontMetrics().horizontalAdvance(QString(button.text()).remove(QLatin1Char('&'))) +
              style.pixelMetric(QStyle::PM_ButtonMargin) + 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth);
      if (!button.icon().isNull()) width += button.iconSize().width();
    }
    // The height needed is one line of text in the button's font.
    const int textHeight = button.fontMetrics().height();
    if (width > button.width() || textHeight > button.height())
      Report(button, button.text(), Sizes({width, textHeight}, button.size()));
  }

  void CheckBox(const QComboBox& box) {
    // Editable boxes are left out here; an empty current text has nothing to cut.
    if (box.isEditable() || box.currentText().isEmpty()) return;
    const QFontMetrics metrics = box.fontMetrics();
    int width = metrics.horizontalAdvance(box.currentText());
    // An icon adds its width plus 4 pixels; the style then adds what it draws around the content.
    if (!box.itemIcon(box.currentIndex()).isNull()) width += box.iconSize().width() + 4;
    QStyleOptionComboBox option;
    option.initFrom(&box);
    const QSize needed = box.style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                       QSize(width, metrics.height()), &box);
    // The height needed is the text height plus kFrameRoom above and below; a 16-pixel font needs
    // 20.
    if (needed.width() > box.width() || metrics.height() + 2 * kFrameRoom > box.height())
      Report(box, box.currentText(), Sizes({needed.width(), metrics.height() + 2 * kFrameRoom}, box.size()));
  }

  void CheckRows(const QTreeWidget& tree) {
    // Only trees with a single column are checked, and only when they do not shorten rows in the
    // middle.
    if (tree.textElideMode() == Qt::ElideMiddle || tree.columnCount() != 1) return;
    // The room is the viewport width, less one indentation when the root is decorated.
    const int room = tree.viewport()->width() - tree.indentation() * (tree.rootIsDecorated() ? 1 : 0);
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      const QString text = tree.topLevelItem(i)->text(0);
      const int needed = tree.fontMetrics().horizontalAdvance(text) + kRowRoom;
      if (needed > room) Report(tree, text, "row needs " + std::to_string(needed) + " pixels");
    }
  }

  // A control that reaches past its parent is cut there; the content of a scrolling
  // area is its own measure.
  void CheckInsideParent(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    // When the parent's parent is a scroll area, the widget is the scrolled content itself, which
    // may exceed the viewport.
    if (!parent || qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())) return;
    if (!parent->rect().contains(widget.geometry()))
      Report(widget, QString(), "reaches past the edge of " + std::string(parent->metaObject()->className()));
  }
};

}  // namespace

std::vector<std::string> FindCutTexts(const QWidget& window) {
  Finder finder;
  // Only dialogs get the title check.
  if (qobject_cast<const QDialog*>(&window)) finder.CheckTitle(window);
  finder.Look(window);
  return finder.problems;
}

}  // namespace tolvane
