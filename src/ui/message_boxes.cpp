#include "ui/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "ui/mnemonics.h"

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

// The texts break their lines with CR LF; Qt wants LF alone.
QString BoxText(const std::string& text) {
  QString body = QString::fromStdString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return body;
}

constexpr char kChoiceProperty[] = "choice";

}  // namespace

bool QtMessageBoxes::Show(MessageIcon icon, MessageButtons buttons, const std::string& title,
                          const std::string& text, const std::string& details) {
  const bool question = buttons == MessageButtons::kYesNo;
  QMessageBox box(QtIcon(icon), QString::fromStdString(title), BoxText(text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, OwnerWindow());
  box.setTextFormat(Qt::PlainText);
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  box.setEscapeButton(question ? QMessageBox::No : QMessageBox::Ok);
  return box.exec() == QMessageBox::Yes;
}

Choice QtMessageBoxes::Choose(const ChoiceBox& box) {
  const std::unique_ptr<QMessageBox> dialog = CreateChoiceBox(OwnerWindow(), box);
  dialog->exec();
  const QAbstractButton* pressed = dialog->clickedButton();
  return {.button = pressed ? pressed->property(kChoiceProperty).value<size_t>() : box.buttons.size() - 1,
          .checked = dialog->checkBox() && dialog->checkBox()->isChecked()};
}

std::unique_ptr<QMessageBox> CreateChoiceBox(QWidget* owner, const ChoiceBox& box) {
  auto dialog = std::make_unique<QMessageBox>(QtIcon(box.icon), QString::fromStdString(box.title),
                                              BoxText(box.text), QMessageBox::NoButton, owner);
  dialog->setTextFormat(Qt::PlainText);
  // The buttons and the check box, with their Alt+letter keys.
  QStringList captions;
  for (const std::string& caption : box.buttons) captions.push_back(QString::fromStdString(caption));
  if (!box.checkText.empty()) captions.push_back(QString::fromStdString(box.checkText));
  captions = WithMnemonics(captions);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    const bool cancels = i + 1 == box.buttons.size();
    QPushButton* button = dialog->addButton(captions[static_cast<qsizetype>(i)],
                                            cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    button->setProperty(kChoiceProperty, QVariant::fromValue(i));
    if (cancels) dialog->setEscapeButton(button);
    if (i == box.defaultButton) dialog->setDefaultButton(button);
  }
  if (!box.checkText.empty()) dialog->setCheckBox(new QCheckBox(captions.back()));
  return dialog;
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
