/*
 * Shows a small modal dialog with two extension boxes and a Search button. Search cleans both
 * boxes. When either comes out empty it warns and puts the focus back in that box; otherwise it
 * opens the site's converter search page and ends the dialog. The handler holds the boxes by
 * pointer, which stays valid because the dialog owns them.
 */
#include "ui/online/custom_converter_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/online/clean_extension.h"
#include "ui/online/dialog_parts.h"
#include "ui/online/open_target.h"
#include "ui/caption_link.h"
#include "ui/font_scale.h"
#include "ui/message_boxes.h"
#include "ui/web_targets.h"

namespace tolvane {
namespace {

constexpr QSize kSize(370, 60);
constexpr std::string_view kGroup = "Custom-Converter";

void Search(QDialog& dialog, QLineEdit& fromBox, QLineEdit& toBox, LanguageTable& texts,
            WindowServices& services) {
  const std::string from = CleanExtension(fromBox.text().toStdString());
  const std::string to = CleanExtension(toBox.text().toStdString());
  if (from.empty() || to.empty()) {
    ShowWarning(services.messages, texts, texts.LookupText("Msg", "Empty extensions"));
    (from.empty() ? fromBox : toBox).setFocus();
    return;
  }
  dialog.hide();
  // Both cleaned extensions go in, source first: "JPG" and ".PNG!" give "jpg" and "png".
  OpenTarget(services, texts, ConverterSearchAddress(from, to));
  // Accepting emits finished, which gives the owner the focus back through CreateModalDialog.
  dialog.accept();
}

}  // namespace

QDialog* ShowCustomConverter(QWidget* owner, LanguageTable& texts, WindowServices& services) {
  QDialog* dialog = CreateModalDialog(owner, texts.LookupText(kGroup, "Title"), kSize);
  dialog->setObjectName(QStringLiteral("customConverter"));
  QLabel* fromLabel = AddLabel(*dialog, texts.LookupText(kGroup, "From"), QRect(10, 23, 40, 20));
  auto* fromBox = new QLineEdit(dialog);
  fromBox->setObjectName(QStringLiteral("from"));
  fromBox->setGeometry(50, 20, 80, 20);
  LinkCaption(*fromLabel, *fromBox);
  QLabel* toLabel = AddLabel(*dialog, texts.LookupText(kGroup, "To"), QRect(150, 23, 30, 20));
  auto* toBox = new QLineEdit(dialog);
  toBox->setObjectName(QStringLiteral("to"));
  toBox->setGeometry(180, 20, 80, 20);
  LinkCaption(*toLabel, *toBox);
  auto* search = new QPushButton(QString::fromStdString(texts.LookupText(kGroup, "Search")), dialog);
  search->setGeometry(280, 18, 80, 25);
  search->setDefault(true);
  // The dialog is the connection's context, so the handler ends with it; texts and services are
  // captured by reference and must outlive the dialog.
  QObject::connect(search, &QPushButton::clicked, dialog, [dialog, fromBox, toBox, &texts, &services] {
    Search(*dialog, *fromBox, *toBox, texts, services);
  });
  GrowWithFont(*dialog);
  ShowWithFocus(*dialog, fromBox);
  return dialog;
}

}  // namespace tolvane
