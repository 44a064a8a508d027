// Finds the texts of a window that do not show whole: what a larger interface font, a
// scale factor or a longer translation would cut or cover.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace tolvane {

// What a title bar takes besides its text (the window's buttons and margins): a window
// at least this much wider than its title shows the title whole.
inline constexpr int kTitleBarRoom = 120;

// The problems of `window` as it is laid out now, one line each, naming the text:
// - a label, button, check box or drop-down list whose text needs more room than the
//   widget has (a word-wrapped label: more height than it has);
// - a label whose text a widget placed over it covers, or a widget that reaches past
//   the edge of the widget that holds it;
// - a list whose rows are cut at the right (lists that shorten their rows in the middle
//   on purpose are left out);
// - a dialog narrower than its title needs.
// Only what is visible is looked at. Empty when everything shows whole.
std::vector<std::string> FindCutTexts(const QWidget& window);

}  // namespace tolvane
