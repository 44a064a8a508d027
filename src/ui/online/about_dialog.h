// The About dialog: the banner, the program's title and version, the maker's notice
// line and the links to the maker's web site and support mailbox.
#pragma once

#include "text/language_table.h"
#include "ui/theme_images.h"
#include "ui/window_services.h"

class QDialog;
class QPalette;
class QPixmap;
class QWidget;

namespace tolvane {

// The banner as `palette` wants it: unchanged in a light colour scheme; in a dark one
// (a window colour darker than middle grey) every pixel's lightness turned over, so
// that the paper is dark and the writing light, in the same hues.
QPixmap BannerForPalette(const QPixmap& banner, const QPalette& palette);

// Opens the dialog "About...", modal over `owner` and centred on it, and returns it;
// it deletes itself when it closes, and `owner` then gets the focus back. The web link
// opens the site's root page, the e-mail link the support mail; OK, Return, Escape and
// the close box close it. The banner follows the dialog's colour scheme.
QDialog* ShowAbout(QWidget* owner, LanguageTable& texts, const ThemeImages& images,
                   WindowServices& services);

}  // namespace tolvane
