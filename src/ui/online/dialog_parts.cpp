/*
 * Helpers shared by the small online dialogs. They place a fixed-size dialog centred on its
 * owner's window or on the primary screen, and create a self-deleting modal dialog that gives the
 * focus back to its owner. They also add labels by pixel rectangle and show a dialog with the
 * focus in a chosen widget.
 */
#include "ui/online/dialog_parts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace tolvane {

void SetUpDialog(QDialog& dialog, const std::string& title, QSize size) {
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setFixedSize(size);
  QRect area;
  // window() centres the dialog on the top-level window even when the owner is a child widget;
  // with neither owner nor screen the area stays empty and the dialog lands near the origin.
  if (const QWidget* owner = dialog.parentWidget())
    area = owner->window()->geometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  dialog.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

QDialog* CreateModalDialog(QWidget* owner, const std::string& title, QSize size) {
  auto* dialog = new QDialog(owner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  SetUpDialog(*dialog, title, size);
  if (owner) {
    // With the owner as the context, the handler is dropped if the owner is deleted first.
    QObject::connect(dialog, &QDialog::finished, owner, [owner] {
      owner->activateWindow();
      owner->setFocus();
    });
  }
  return dialog;
}

QLabel* AddLabel(QDialog& dialog, const std::string& text, const QRect& place,
                 Qt::Alignment alignment) {
  auto* label = new QLabel(QString::fromStdString(text), &dialog);
  label->setGeometry(place);
  label->setAlignment(alignment);
  return label;
}

void ShowWithFocus(QDialog& dialog, QWidget* focus) {
  dialog.show();
  // Activated first, so that the focus set next lands in the window in front.
  dialog.activateWindow();
  if (focus) focus->setFocus();
}

}  // namespace tolvane
