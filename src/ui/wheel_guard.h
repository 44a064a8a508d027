// Keeps the mouse wheel from changing settings by accident: a window or page that the
// pointer crosses while the wheel turns must not turn a slider, spin box or drop-down
// list on its way (the output format, the output folder, a setting).
#pragma once

class QWidget;

namespace tolvane {

// From now on `control` takes wheel events only while it has the keyboard focus (which
// the wheel no longer gives it); otherwise the wheel scrolls the nearest scrolling area
// that holds it, or does nothing.
void TakeWheelOnlyWithFocus(QWidget& control);

// TakeWheelOnlyWithFocus for every drop-down list, spin box and slider inside `root`
// (scroll bars keep the wheel). Controls made later need a call of their own.
void GuardWheelBelow(QWidget& root);

}  // namespace tolvane
