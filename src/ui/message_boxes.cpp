#include "ui/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace tolvane {
namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The window the box belongs to: an open modal dialog, else the active window.
QWidget* OwnerWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace

bool QtMessageBoxes::Show(MessageIcon icon, MessageButtons buttons, const std::string& title,
                          const std::string& text, const std::string& details) {
  // The texts break their lines with CR LF; Qt wants LF alone.
  QString body = QString::fromStdString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const bool question = buttons == MessageButtons::kYesNo;
  QMessageBox box(QtIcon(icon), QString::fromStdString(title), body,
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, OwnerWindow());
  box.setTextFormat(Qt::PlainText);
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  box.setEscapeButton(question ? QMessageBox::No : QMessageBox::Ok);
  return box.exec() == QMessageBox::Yes;
}

void ShowWarning(MessageBoxes& boxes, LanguageTable& texts, const std::string& text,
                 const std::string& details) {
  boxes.Show(MessageIcon::kWarning, MessageButtons::kOk, texts.LookupText("Msg", "Warning"), text,
             details);
}

void ShowError(MessageBoxes& boxes, LanguageTable& texts, const std::string& text) {
  boxes.Show(MessageIcon::kError, MessageButtons::kOk, texts.LookupText("Msg", "Error"), text);
}

void ShowInfo(MessageBoxes& boxes, const std::string& title, const std::string& text) {
  boxes.Show(MessageIcon::kInformation, MessageButtons::kOk, title, text);
}

bool AskYesNo(MessageBoxes& boxes, LanguageTable& texts, std::string_view textKey,
              std::string_view titleKey, MessageIcon icon) {
  return boxes.Show(icon, MessageButtons::kYesNo, texts.LookupText("Msg", titleKey),
                    texts.LookupText("Msg", textKey));
}

}  // namespace tolvane
