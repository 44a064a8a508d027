#include "ui/preferences/preference_pickers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>

namespace tolvane {

std::optional<Rgb> QtPreferencePickers::PickColor(QWidget* owner, Rgb start) {
  const QColor chosen = QColorDialog::getColor(QColor(start.red, start.green, start.blue), owner);
  if (!chosen.isValid()) return std::nullopt;
  return Rgb{static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
             static_cast<uint8_t>(chosen.blue())};
}

std::optional<PickedFont> QtPreferencePickers::PickFont(QWidget* owner, const PickedFont& start) {
  QFont font(QString::fromStdString(start.family));
  if (start.pointSize > 0) font.setPointSize(start.pointSize);
  font.setBold(start.bold);
  font.setItalic(start.italic);
  // Qt's own dialog lists the families of the font database, which on Linux is
  // fontconfig's; the desktop's native chooser would offer effects we do not keep.
  QFontDialog dialog(font, owner);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // Underline and strikeout are chosen in the Font Effect box, not here: the dialog
  // has no option to leave them out, so their group is hidden.
  for (QCheckBox* effect : dialog.findChildren<QCheckBox*>())
    if (QWidget* group = effect->parentWidget(); group && group != &dialog) group->hide();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QFont chosen = dialog.selectedFont();
  return PickedFont{.family = chosen.family().toStdString(),
                    .pointSize = chosen.pointSize(),
                    .bold = chosen.bold(),
                    .italic = chosen.italic()};
}

}  // namespace tolvane
