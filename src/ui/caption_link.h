// Captions that belong to their controls: a label beside a field, list or check box is
// its buddy, so that a click on the label (or Alt and the label's letter) reaches the
// control, and screen readers name the control by the caption.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tolvane {

// A caption as a name: without the "&" of its letter and the ":" at its end.
QString CaptionName(const QString& caption);

// Makes `label` the caption of `control`: its buddy; a click on the label toggles a
// check box or gives any other control the focus; the control's accessible name is the
// caption (CaptionName) unless it has one.
void LinkCaption(QLabel& label, QWidget& control);

}  // namespace tolvane
