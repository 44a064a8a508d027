// What the small dialogs of the online services share: a fixed-size modal window
// centred on its owner, plain labels placed by pixel, and showing it with the focus.
#pragma once

#include <QRect>
#include <QSize>

#include <string>

class QDialog;
class QLabel;
class QWidget;

namespace tolvane {

// Titles `dialog`, fixes its size and centres it on its owner window, or on the
// screen when it has none.
void SetUpDialog(QDialog& dialog, const std::string& title, QSize size);

// A dialog set up as above, modal over `owner` (may be null), that deletes itself when
// it closes and then gives `owner` the focus back.
QDialog* CreateModalDialog(QWidget* owner, const std::string& title, QSize size);

// A label at `place` in `dialog`.
QLabel* AddLabel(QDialog& dialog, const std::string& text, const QRect& place,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// Shows `dialog` in front and puts the keyboard focus into `focus`.
void ShowWithFocus(QDialog& dialog, QWidget* focus);

}  // namespace tolvane
