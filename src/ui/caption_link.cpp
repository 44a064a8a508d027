/*
 * Ties a caption label to its control. LinkCaption sets the label's buddy, gives the control an
 * accessible name when it has none, and installs a filter that forwards left-button releases on
 * the label to the control.
 */
#include "ui/caption_link.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace tolvane {
namespace {

// Passes a click on the caption on to its control.
class CaptionClick : public QObject {
 public:
  // Parented to the label, so the filter is deleted together with it.
  CaptionClick(QLabel& label, QWidget& control) : QObject(&label), control_(&control) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease || !control_ || !control_->isEnabled() ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
      return false;
    if (auto* check = qobject_cast<QCheckBox*>(control_.data()))
      check->click();
    control_->setFocus(Qt::MouseFocusReason);
    // Returning false lets the label still handle the release itself.
    return false;
  }

 private:
  // Becomes null if the control is deleted before the label, which the check in eventFilter
  // catches.
  QPointer<QWidget> control_;
};

}  // namespace

// For example, " &Name: " gives "Name".
QString CaptionName(const QString& caption) {
  QString name = caption;
  name.remove(QLatin1Char('&'));
  name = name.trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name.trimmed();
}

void LinkCaption(QLabel& label, QWidget& control) {
  label.setBuddy(&control);
  label.installEventFilter(new CaptionClick(label, control));
  if (control.accessibleName().isEmpty()) control.setAccessibleName(CaptionName(label.text()));
}

}  // namespace tolvane
