// Keeps the mouse wheel from changing settings by accident: a page that scrolls under
// the pointer must not turn a slider, spin box or drop-down list that the pointer
// happens to cross.
#pragma once

class QWidget;

namespace tolvane {

// From now on `control` takes wheel events only while it has the keyboard focus (which
// the wheel no longer gives it); otherwise the wheel scrolls the nearest scrolling area
// that holds it, or does nothing.
void TakeWheelOnlyWithFocus(QWidget& control);

}  // namespace tolvane
