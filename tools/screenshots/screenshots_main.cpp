// Draws the pictures of the user manual off screen: tolvane_screenshots FOLDER
// [--font FAMILY] [--size POINTS]. The font options stand in for a desktop's interface
// font, to check that no text is cut off with it.
#include <QApplication>
#include <QFont>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/image_libraries.h"
#include "platform/path_text.h"
#include "platform/program_folder.h"
#include "online/window_pictures.h"
#include "ui/manual_pictures.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  std::string folder;
  QFont font = QApplication::font();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--font" && i + 1 < argc) {
      font.setFamily(QString::fromLocal8Bit(argv[++i]));
    } else if (argument == "--size" && i + 1 < argc) {
      font.setPointSize(std::atoi(argv[++i]));
    } else if (folder.empty() && !argument.starts_with("--")) {
      folder = tolvane::WithTrailingSlash(std::string(argument));
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: %s FOLDER [--font FAMILY] [--size POINTS]\n", argv[0]);
    return 2;
  }
  QApplication::setFont(font);
  tolvane::InitialiseImageLibraries();
  const bool saved = tolvane::SaveManualPictures(tolvane::ProgramFolder(), folder);
  if (!tolvane::SaveOnlineWindowPictures(folder) || !saved) {
    std::fprintf(stderr, "%s: the pictures could not all be saved into %s\n", argv[0], folder.c_str());
    return 1;
  }
  return 0;
}
