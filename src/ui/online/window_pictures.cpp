/*
 * Renders three online-service windows to PNG files, one after another. Each dialog is shown and
 * the pending events are processed once. It is then grabbed into a pixmap, optionally checked for
 * cut texts, and closed. Every picture is attempted even when an earlier one failed, and the
 * combined result is false if any save failed.
 */
#include "ui/online/window_pictures.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>

#include <memory>

#include "ui/online/about_dialog.h"
#include "ui/online/custom_converter_dialog.h"
#include "ui/online/uninstall_page.h"
#include "text/language_table.h"
#include "ui/text_fit.h"
#include "ui/theme_images.h"
#include "ui/window_services.h"

namespace tolvane {
namespace {

bool SavePicture(QDialog& dialog, const std::string& folder, const std::string& name,
                 std::vector<std::string>* cutTexts) {
  dialog.show();
  // Lets the shown dialog handle its pending layout and paint events before grab draws it.
  QCoreApplication::processEvents();
  const bool saved = dialog.grab().save(QString::fromStdString(folder + name + ".png"), "PNG");
  if (cutTexts)
    for (const std::string& problem : FindCutTexts(dialog)) cutTexts->push_back(name + ": " + problem);
  dialog.close();
  return saved;
}

}  // namespace

bool SaveOnlineWindowPictures(const std::string& folder, std::vector<std::string>* cutTexts) {
  LanguageTable texts;
  texts.LoadBuiltinTexts();
  const ThemeImages images = LoadBuiltinImages();
  ProgramServices program;
  WindowServices& services = program.services();

  bool saved = SavePicture(*ShowAbout(nullptr, texts, images, services), folder, "about", cutTexts);
  QDialog* converter = ShowCustomConverter(nullptr, texts, services);
  // Filled in as a user would before pressing Search.
  if (auto* from = converter->findChild<QLineEdit*>(QStringLiteral("from"))) from->setText("ico");
  if (auto* to = converter->findChild<QLineEdit*>(QStringLiteral("to"))) to->setText("png");
  // The call comes before "&& saved", so an earlier failure never skips this picture.
  saved = SavePicture(*converter, folder, "custom-converter", cutTexts) && saved;
  const std::unique_ptr<QDialog> uninstall = CreateUninstallWindow(texts, services);
  saved = SavePicture(*uninstall, folder, "uninstall", cutTexts) && saved;
  return saved;
}

}  // namespace tolvane
