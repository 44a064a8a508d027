#include "ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace tolvane {
namespace {

// The name of the guard among the control's children: a control is guarded once.
constexpr char kGuardName[] = "wheelGuard";

class WheelGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Wheel || !control || control->hasFocus()) return false;
    // Handed on explicitly: Qt passes only wheel events that come from the device on
    // to the parents, and the page should scroll either way.
    for (QWidget* holder = control->parentWidget(); holder; holder = holder->parentWidget()) {
      auto* area = qobject_cast<QAbstractScrollArea*>(holder);
      if (!area) continue;
      const auto& wheel = static_cast<const QWheelEvent&>(*event);
      QWidget* viewport = area->viewport();
      QWheelEvent handed(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                         wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                         wheel.phase(), wheel.inverted(), wheel.source());
      QCoreApplication::sendEvent(viewport, &handed);
      break;
    }
    return true;
  }
};

}  // namespace

void TakeWheelOnlyWithFocus(QWidget& control) {
  if (control.findChild<QObject*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly)) return;
  control.setFocusPolicy(Qt::StrongFocus);
  auto* guard = new WheelGuard(&control);
  guard->setObjectName(QLatin1String(kGuardName));
  control.installEventFilter(guard);
}

void GuardWheelBelow(QWidget& root) {
  for (QWidget* control : root.findChildren<QWidget*>()) {
    const bool turns = qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                       (qobject_cast<QAbstractSlider*>(control) && !qobject_cast<QScrollBar*>(control));
    if (turns) TakeWheelOnlyWithFocus(*control);
  }
}

}  // namespace tolvane
