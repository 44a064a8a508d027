// Draws the pictures of the user manual off screen: tolvane_screenshots FOLDER
// [--font FAMILY] [--size POINTS] [--dark] [--check]. The font options stand in for a
// desktop's interface font and --dark for a dark colour scheme; --check lists every
// text that does not show whole on standard error and then ends with 1. A scale factor
// comes from QT_SCALE_FACTOR in the environment.
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/image_libraries.h"
#include "ui/online/window_pictures.h"
#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "ui/manual_pictures.h"

namespace {

// A dark colour scheme as desktops set one: light text on dark grey.
QPalette DarkPalette() {
  const QColor window(53, 53, 53);
  const QColor base(35, 35, 35);
  const QColor text(230, 230, 230);
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::red);
  palette.setColor(QPalette::Link, QColor(100, 160, 255));
  palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
  palette.setColor(QPalette::HighlightedText, Qt::black);
  palette.setColor(QPalette::Light, QColor(80, 80, 80));
  palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
  palette.setColor(QPalette::Mid, QColor(40, 40, 40));
  palette.setColor(QPalette::Dark, QColor(25, 25, 25));
  palette.setColor(QPalette::Shadow, Qt::black);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
  return palette;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  std::string folder;
  QFont font = QApplication::font();
  bool dark = false;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--font" && i + 1 < argc) {
      font.setFamily(QString::fromLocal8Bit(argv[++i]));
    } else if (argument == "--size" && i + 1 < argc) {
      font.setPointSize(std::atoi(argv[++i]));
    } else if (argument == "--dark") {
      dark = true;
    } else if (argument == "--check") {
      check = true;
    } else if (folder.empty() && !argument.starts_with("--")) {
      folder = tolvane::WithTrailingSlash(std::string(argument));
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: %s FOLDER [--font FAMILY] [--size POINTS] [--dark] [--check]\n",
                 argv[0]);
    return 2;
  }
  QApplication::setFont(font);
  if (dark) {
    // Fusion draws with the palette it is given; the platform's own style may not.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
  }
  tolvane::InitialiseImageLibraries();
  std::vector<std::string> cutTexts;
  std::vector<std::string>* checked = check ? &cutTexts : nullptr;
  const bool saved = tolvane::SaveManualPictures(tolvane::ProgramFolder(), folder, checked);
  if (!tolvane::SaveOnlineWindowPictures(folder, checked) || !saved) {
    std::fprintf(stderr, "%s: the pictures could not all be saved into %s\n", argv[0], folder.c_str());
    return 1;
  }
  for (const std::string& problem : cutTexts) std::fprintf(stderr, "cut: %s\n", problem.c_str());
  return cutTexts.empty() ? 0 : 1;
}
