// The custom-converter dialog: two extension boxes that lead to the converter search on
// the maker's web site.
#pragma once

#include "text/language_table.h"
#include "ui/window_services.h"

class QDialog;
class QWidget;

namespace tolvane {

// Opens the dialog "Find a File Converter", modal over `owner` and centred on it, with
// the keyboard focus in its first box, and returns it; the dialog deletes itself when
// it closes, and `owner` then gets the focus back. Search (the button or Return) opens
// the search page for both boxes cleaned by CleanExtension, source first, and closes
// the dialog; when either cleaned box is empty it warns and stays open. Escape and the
// close box close it.
QDialog* ShowCustomConverter(QWidget* owner, LanguageTable& texts, WindowServices& services);

}  // namespace tolvane
