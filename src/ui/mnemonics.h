// Alt+letter keys for the entries of one menu (or of the menu bar).
#pragma once

#include <QString>
#include <QStringList>

namespace tolvane {

// The captions with an "&" before the letter that opens each: the first letter of a
// word that no earlier caption took, else any other letter or digit not taken yet,
// else none. A "&" of the caption itself is doubled so that it shows; the part after a
// tab (the shortcut label) is left alone.
QStringList WithMnemonics(const QStringList& captions);

}  // namespace tolvane
