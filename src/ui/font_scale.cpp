/*
 * Scales dialogs laid out in fixed pixels by how much larger the interface font is than the one
 * they were drawn for. FontScale gives the factor, the Scaled overloads round coordinates, and
 * GrowWithFont applies both to a dialog and its direct children.
 */
#include "ui/font_scale.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tolvane {
namespace {

// The font the fixed places are drawn for: its line height and the width of a sample.
constexpr double kLineHeight = 14;
constexpr double kSampleWidth = 57;
constexpr char kSample[] = "abc123:\\-";

}  // namespace

double FontScale(const QFont& font) {
  const QFontMetrics metrics(font);
  const double height = metrics.height() / kLineHeight;
  const double width = metrics.horizontalAdvance(QString::fromLatin1(kSample)) / kSampleWidth;
  // Takes the larger of the two growths and never goes below 1; a line height of 21 pixels, for
  // example, gives 1.5.
  return std::max({1.0, height, width});
}

// std::lround rounds halves away from zero, so 10 at a scale of 1.25 becomes 13.
int Scaled(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

QPoint Scaled(const QPoint& point, double scale) {
  return {Scaled(point.x(), scale), Scaled(point.y(), scale)};
}

QSize Scaled(const QSize& size, double scale) {
  return {Scaled(size.width(), scale), Scaled(size.height(), scale)};
}

QRect Scaled(const QRect& place, double scale) {
  return {Scaled(place.topLeft(), scale), Scaled(place.size(), scale)};
}

void GrowWithFont(QWidget& dialog) {
  const double scale = FontScale(dialog.font());
  if (scale <= 1) return;
  // Checked before resizing, because growing the dialog would change its minimum and maximum
  // sizes.
  const bool fixed = dialog.minimumSize() == dialog.maximumSize();
  const QRect before = dialog.geometry();
  // Only direct, non-window children move; widgets inside them keep their own places.
  for (QObject* child : dialog.children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
      widget->setGeometry(Scaled(widget->geometry(), scale));
  const QSize size = Scaled(before.size(), scale);
  if (fixed) dialog.setFixedSize(size);
  else dialog.resize(size);
  QRect place(QPoint(), size);
  // Grows evenly on every side around the dialog's old centre, instead of only to the right and
  // down.
  place.moveCenter(before.center());
  dialog.move(place.topLeft());
}

}  // namespace tolvane
