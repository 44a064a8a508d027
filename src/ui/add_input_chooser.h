// The small window that offers the two ways of adding input: files or a folder.
#pragma once

#include <memory>

#include "text/language_table.h"
#include "ui/theme_images.h"

class QDialog;
class QWidget;

namespace tolvane {

enum class InputChoice { kNone, kFiles, kFolder };

// Shows the chooser, modal over `owner` and centred on it, and returns the button
// pressed; kNone when it was closed by its close box or Escape.
InputChoice AskInputChoice(QWidget* owner, LanguageTable& texts, const ThemeImages& images);

// The chooser built and not yet shown; its buttons end it with the InputChoice as the
// result. AskInputChoice runs it; the manual's picture shows it.
std::unique_ptr<QDialog> CreateInputChooser(QWidget* owner, LanguageTable& texts,
                                            const ThemeImages& images);

}  // namespace tolvane
