#include "ui/preferences/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace tolvane {
namespace {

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
  control.setFocusPolicy(Qt::StrongFocus);
  control.installEventFilter(new WheelGuard(&control));
}

}  // namespace tolvane
