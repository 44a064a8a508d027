/*
 * Builds a small, fixed-size modal dialog with two picture buttons, one for files and one for a
 * folder, each with a caption beneath it, and runs it to learn which one was pressed. AddChoice
 * places a button and its caption at the given rectangles. It also wires the button's click to end
 * the dialog with the choice's number as the result code. AskInputChoice shows the dialog, focuses
 * a button and maps the exec result back to an InputChoice.
 */
#include "ui/add_input_chooser.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "ui/caption_link.h"
#include "ui/font_scale.h"

namespace tolvane {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 160;

void AddChoice(QDialog& dialog, const QPixmap& picture, const QRect& button, const QRect& caption,
               const QString& text, InputChoice choice) {
  auto* pictureButton = new QToolButton(&dialog);
  pictureButton->setGeometry(button);
  pictureButton->setIcon(QIcon(picture));
  // The icon keeps its own size but leaves 4 pixels free on each side; for example, a 100x100
  // picture in an 80x80 button is drawn at 72x72, while a 48x48 one stays 48x48.
  pictureButton->setIconSize(picture.size().boundedTo(QSize(button.width() - 8, button.height() - 8)));
  pictureButton->setAccessibleName(text);
  pictureButton->setToolTip(text);
  QObject::connect(pictureButton, &QToolButton::clicked, &dialog,
                   [&dialog, choice] { dialog.done(static_cast<int>(choice)); });
  auto* label = new QLabel(text, &dialog);
  label->setGeometry(caption);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(true);
  LinkCaption(*label, *pictureButton);
}

}  // namespace

std::unique_ptr<QDialog> CreateInputChooser(QWidget* owner, LanguageTable& texts,
                                            const ThemeImages& images) {
  auto chooser = std::make_unique<QDialog>(owner);
  QDialog& dialog = *chooser;
  dialog.setObjectName(QStringLiteral("addInputChooser"));
  dialog.setWindowTitle(QString::fromStdString(texts.LookupText("Menu", "Select Input Files")));
  dialog.setFixedSize(kWidth, kHeight);
  // Centres the dialog on the owner by moving its top-left corner half its size up and left of the
  // owner's centre.
  if (owner) dialog.move(owner->geometry().center() - QPoint(kWidth / 2, kHeight / 2));
  AddChoice(dialog, images.Pixmap(ImageSet::kControl, "InFiles"), QRect(30, 30, 80, 80),
            QRect(10, 120, 120, 30),
            QString::fromStdString(texts.LookupText("Menu", "Select Input File")),
            InputChoice::kFiles);
  AddChoice(dialog, images.Pixmap(ImageSet::kControl, "InFolder"), QRect(160, 30, 80, 80),
            QRect(140, 120, 120, 30),
            QString::fromStdString(texts.LookupText("Menu", "Select Input Folder")),
            InputChoice::kFolder);
  dialog.setModal(true);
  GrowWithFont(dialog);
  return chooser;
}

InputChoice AskInputChoice(QWidget* owner, LanguageTable& texts, const ThemeImages& images) {
  const std::unique_ptr<QDialog> dialog = CreateInputChooser(owner, texts, images);
  dialog->show();
  // Gives the focus to the first tool button found among the dialog's children, so the keyboard
  // can pick a choice at once.
  if (QWidget* first = dialog->findChild<QToolButton*>()) first->setFocus();
  const int result = dialog->exec();
  // Escape or the close box rejects the dialog, so exec returns 0; that code and any other number
  // outside the two choices becomes kNone.
  return result == static_cast<int>(InputChoice::kFiles) || result == static_cast<int>(InputChoice::kFolder)
             ? static_cast<InputChoice>(result)
             : InputChoice::kNone;
}

}  // namespace tolvane
