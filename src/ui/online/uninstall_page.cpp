/*
 * Builds the uninstall window and runs it in a process of its own. The Next button either closes
 * the dialog at once or first hands the uninstall page to OpenTarget. In that second case
 * OpenTarget's finished callback closes the dialog. RunUninstallWindow keeps the dialog alive for
 * its whole modal loop. RunUninstallPage checks the display, then creates the QApplication and
 * program services that this loop needs.
 */
#include "ui/online/uninstall_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "program/exit_codes.h"
#include "ui/online/dialog_parts.h"
#include "ui/online/open_target.h"
#include "ui/font_scale.h"
#include "ui/web_targets.h"
#include "ui/windowed_face.h"

namespace tolvane {
namespace {

constexpr QSize kSize(300, 100);
constexpr std::string_view kGroup = "Uninstall";

}  // namespace

std::unique_ptr<QDialog> CreateUninstallWindow(LanguageTable& texts, WindowServices& services) {
  auto window = std::make_unique<QDialog>();
  window->setObjectName(QStringLiteral("uninstall"));
  SetUpDialog(*window, texts.LookupText(kGroup, "Title"), kSize);
  auto* visitPage =
      new QCheckBox(QString::fromStdString(texts.LookupText(kGroup, "Uninstall Text")), window.get());
  visitPage->setGeometry(30, 20, 250, 20);
  visitPage->setChecked(true);
  auto* next = new QPushButton(QString::fromStdString(texts.LookupText(kGroup, "Next")), window.get());
  next->setGeometry(200, 60, 80, 25);
  next->setDefault(true);
  QDialog* dialog = window.get();
  // The lambda holds raw pointers to the dialog and its children, and references to texts and
  // services. All of them must outlive the dialog, which RunUninstallWindow ensures by keeping
  // them until exec returns.
  QObject::connect(next, &QPushButton::clicked, dialog, [dialog, visitPage, next, &texts, &services] {
    if (!visitPage->isChecked()) {
      dialog->accept();
      return;
    }
    next->setEnabled(false);  // once is enough while the desktop takes the page
    // Here the dialog is not accepted directly: only the callback closes it, after the outcome is
    // known and any warning has been dismissed.
    OpenTarget(services, texts, UninstallPageAddress(), [dialog] { dialog->accept(); });
  });
  GrowWithFont(*window);
  return window;
}

void RunUninstallWindow(LanguageTable& texts, WindowServices& services) {
  const std::unique_ptr<QDialog> window = CreateUninstallWindow(texts, services);
  window->show();
  window->activateWindow();
  window->exec();
}

int RunUninstallPage(int& argc, char** argv, Settings& /*settings*/, ConversionRun& /*run*/,
                     LanguageTable& texts) {
  // Checked before any Qt object exists, so a run without a display ends with kExitInvalid.
  if (!CheckDisplay()) return kExitInvalid;
  QApplication application(argc, argv);
  ProgramServices program;
  RunUninstallWindow(texts, program.services());
  return kExitSuccess;
}

}  // namespace tolvane
