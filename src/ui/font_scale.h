// Windows whose controls sit at fixed pixel places grow with the interface font, as
// dialog units do: the places are those of the font they were drawn for (a text line of
// 14 pixels, as DejaVu Sans at 9 points gives), and a larger font makes every place
// and size larger by as much as its text grew. A smaller font changes nothing.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tolvane {

// How much larger the text of `font` is than that of the font the places are for, in
// height or in width, whichever grew more; 1 for that font and any smaller one.
double FontScale(const QFont& font);

// Pixels, a point, a size or a place grown by `scale`, rounded to whole pixels; the
// same values for a scale of 1.
int Scaled(int pixels, double scale);
QPoint Scaled(const QPoint& point, double scale);
QSize Scaled(const QSize& size, double scale);
QRect Scaled(const QRect& place, double scale);

// Grows a dialog built at fixed places with its font: its size (kept fixed when it was
// fixed) and the place of each widget it holds directly, by FontScale of its font; then
// centres it again on its owner. Nothing changes at the font the places are for.
void GrowWithFont(QWidget& dialog);

}  // namespace tolvane
