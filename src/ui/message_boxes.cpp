/*
 * Shows the program's modal message boxes through Qt and gives them icons that stay sharp at any
 * screen scale. Show builds a box with OK or Yes and No. Choose builds a box of caller-named
 * buttons through CreateChoiceBox, then reads the pressed button's index back from a property that
 * each button carries. Both replace Qt's icon picture with one from MessageIconPixmap, which takes
 * the icon theme's picture, else the style's, else draws one itself. Both boxes belong to the open
 * modal dialog or the active window. The Show... and Ask... helpers wrap Show with texts from
 * group "Msg".
 */
#include "ui/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QStyle>

#include "ui/mnemonics.h"

namespace tolvane {
namespace {

// Gives Qt its own kind of icon, so the box still has that kind after DrawIconSharp replaces its
// picture.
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
  // Reached only for a value outside the four enumerators; such a box has no icon.
  return QMessageBox::NoIcon;
}

// The icon theme's name of each icon, and the style's own picture of it.
struct IconSource {
  const char* themeName;
  QStyle::StandardPixmap standard;
};

IconSource SourceOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kWarning: return {"dialog-warning", QStyle::SP_MessageBoxWarning};
    case MessageIcon::kError: return {"dialog-error", QStyle::SP_MessageBoxCritical};
    case MessageIcon::kInformation: return {"dialog-information", QStyle::SP_MessageBoxInformation};
    case MessageIcon::kQuestion: return {"dialog-question", QStyle::SP_MessageBoxQuestion};
  }
  // A value outside the enumerators falls back to the information icon's sources.
  return {"dialog-information", QStyle::SP_MessageBoxInformation};
}

// The icon drawn as shapes, sharp at any size: a yellow triangle with "!" for a
// warning, a red disc with a cross for an error, a blue disc with "i" or "?".
QPixmap DrawnMessageIcon(MessageIcon icon, int edge, qreal devicePixelRatio) {
  // The pixmap holds edge times the ratio in device pixels, while painting uses logical units:
  // edge 32 at ratio 1.5 gives 48 by 48 pixels, drawn with coordinates 0 to 32.
  QPixmap pixmap(QSize(edge, edge) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // A 6% margin on each side keeps the antialiased outline inside the pixmap: at edge 32 the shape
  // spans 1.92 to 30.08.
  const QRectF area(edge * 0.06, edge * 0.06, edge * 0.88, edge * 0.88);
  QColor ink = Qt::white;
  if (icon == MessageIcon::kWarning) {
    QPainterPath triangle;
    triangle.moveTo(area.center().x(), area.top());
    triangle.lineTo(area.right(), area.bottom());
    triangle.lineTo(area.left(), area.bottom());
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(0x9c, 0x6e, 0x03), edge / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xf6, 0xd3, 0x2d));
    painter.drawPath(triangle);
    // Only the warning's "!" is dark, on yellow; the discs keep white ink.
    ink = QColor(0x24, 0x1f, 0x31);
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(icon == MessageIcon::kError ? QColor(0xe0, 0x1b, 0x24) : QColor(0x35, 0x84, 0xe4));
    painter.drawEllipse(area);
  }
  // The cross is two strokes through the centre, each arm reaching 18% of the edge along x and y;
  // the error icon needs no text, so it returns here.
  if (icon == MessageIcon::kError) {
    painter.setPen(QPen(ink, edge / 9.0, Qt::SolidLine, Qt::RoundCap));
    const qreal arm = edge * 0.18;
    const QPointF middle = area.center();
    painter.drawLine(middle + QPointF(-arm, -arm), middle + QPointF(arm, arm));
    painter.drawLine(middle + QPointF(arm, -arm), middle + QPointF(-arm, arm));
    return pixmap;
  }
  QFont font;
  font.setBold(true);
  font.setPixelSize(static_cast<int>(edge * (icon == MessageIcon::kWarning ? 0.5 : 0.6)));
  painter.setFont(font);
  painter.setPen(ink);
  // For a warning the text box starts a quarter of the way down, so the "!" sits in the wide part
  // of the triangle and not near its tip.
  const QRectF text = icon == MessageIcon::kWarning ? area.adjusted(0, area.height() * 0.25, 0, 0) : area;
  painter.drawText(text, Qt::AlignCenter,
                   QLatin1String(icon == MessageIcon::kWarning ? "!" : icon == MessageIcon::kQuestion ? "?" : "i"));
  return pixmap;
}

// Draws the box's icon for the screen it shows on, in place of the one Qt drew at the
// scale it guessed; the box keeps its kind of icon.
void DrawIconSharp(QMessageBox& box, MessageIcon icon, const QWidget* owner) {
  // The owner's ratio is that of the screen the box opens over; without an owner the
  // application-wide ratio is taken.
  const qreal ratio = owner ? owner->devicePixelRatioF() : qApp->devicePixelRatio();
  const QPixmap pixmap = MessageIconPixmap(icon, *box.style(), ratio);
  // When no child has this name the box keeps the picture Qt drew.
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
    label->setPixmap(pixmap);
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

// The property through which each button of a choice box carries its index in ChoiceBox::buttons:
// CreateChoiceBox sets it and Choose reads it.
constexpr char kChoiceProperty[] = "choice";

}  // namespace

QPixmap MessageIconPixmap(MessageIcon icon, const QStyle& style, qreal devicePixelRatio) {
  const IconSource source = SourceOf(icon);
  const int edge = style.pixelMetric(QStyle::PM_MessageBoxIconSize);
  // The sizes are compared in device pixels: a style icon size of 32 at ratio 2 wants 64 by 64.
  const QSize wanted = QSize(edge, edge) * devicePixelRatio;
  // Only a picture with every pixel the screen shows is taken; a smaller one would be
  // blown up and blurred.
  for (const QIcon& offered : {QIcon::fromTheme(QLatin1String(source.themeName)), style.standardIcon(source.standard)}) {
    if (offered.isNull()) continue;
    const QPixmap pixmap = offered.pixmap(QSize(edge, edge), devicePixelRatio);
    if (pixmap.size() == wanted) return pixmap;
  }
  // Reached when neither source gives an exact fit, for example with no theme icon and a style
  // icon that only comes at 32 while 48 is wanted.
  return DrawnMessageIcon(icon, edge, devicePixelRatio);
}

bool QtMessageBoxes::Show(MessageIcon icon, MessageButtons buttons, const std::string& title,
                          const std::string& text, const std::string& details) {
  // Every button set other than Yes and No gets a lone OK button.
  const bool question = buttons == MessageButtons::kYesNo;
  QWidget* owner = OwnerWindow();
  QMessageBox box(QtIcon(icon), QString::fromStdString(title), BoxText(text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
  DrawIconSharp(box, icon, owner);
  // Plain text, so characters such as "<" and "&" in a message show as written.
  box.setTextFormat(Qt::PlainText);
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  // In a question Escape presses No, so escaping answers false, just as closing an OK box does.
  box.setEscapeButton(question ? QMessageBox::No : QMessageBox::Ok);
  return box.exec() == QMessageBox::Yes;
}

Choice QtMessageBoxes::Choose(const ChoiceBox& box) {
  const std::unique_ptr<QMessageBox> dialog = CreateChoiceBox(OwnerWindow(), box);
  dialog->exec();
  const QAbstractButton* pressed = dialog->clickedButton();
  // When no button is reported as pressed, the answer is the last index, the cancelling one; the
  // check box counts only when the box has one.
  return {.button = pressed ? pressed->property(kChoiceProperty).value<size_t>() : box.buttons.size() - 1,
          .checked = dialog->checkBox() && dialog->checkBox()->isChecked()};
}

// The box starts without buttons; the loop below adds them with their roles.
std::unique_ptr<QMessageBox> CreateChoiceBox(QWidget* owner, const ChoiceBox& box) {
  auto dialog = std::make_unique<QMessageBox>(QtIcon(box.icon), QString::fromStdString(box.title),
                                              BoxText(box.text), QMessageBox::NoButton, owner);
  DrawIconSharp(*dialog, box.icon, owner);
  dialog->setTextFormat(Qt::PlainText);
  // The buttons and the check box, with their Alt+letter keys.
  QStringList captions;
  for (const std::string& caption : box.buttons) captions.push_back(QString::fromStdString(caption));
  if (!box.checkText.empty()) captions.push_back(QString::fromStdString(box.checkText));
  // The button captions and the check box text are marked together, so no two of them share an Alt
  // letter.
  captions = WithMnemonics(captions);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    // Only the last button takes the reject role and Escape: with {"Replace", "Skip", "Cancel"},
    // Escape presses Cancel.
    const bool cancels = i + 1 == box.buttons.size();
    QPushButton* button = dialog->addButton(captions[static_cast<qsizetype>(i)],
                                            cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    button->setProperty(kChoiceProperty, QVariant::fromValue(i));
    if (cancels) dialog->setEscapeButton(button);
    // A defaultButton past the end of the list sets no default.
    if (i == box.defaultButton) dialog->setDefaultButton(button);
  }
  // The check box's marked caption is the last entry, because checkText was pushed last.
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

// Both keys look up group "Msg"; the text key comes before the title key.
bool AskYesNo(MessageBoxes& boxes, LanguageTable& texts, std::string_view textKey,
              std::string_view titleKey, MessageIcon icon) {
  return boxes.Show(icon, MessageButtons::kYesNo, texts.LookupText("Msg", titleKey),
                    texts.LookupText("Msg", textKey));
}

}  // namespace tolvane
