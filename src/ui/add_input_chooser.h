// The small window that offers the two ways of adding input: files or a folder.
#pragma once

#include "text/language_table.h"
#include "ui/theme_images.h"

class QWidget;

namespace tolvane {

enum class InputChoice { kNone, kFiles, kFolder };

// Shows the chooser, modal over `owner` and centred on it, and returns the button
// pressed; kNone when it was closed by its close box or Escape.
InputChoice AskInputChoice(QWidget* owner, LanguageTable& texts, const ThemeImages& images);

}  // namespace tolvane
