// The yardstick of the start-up benchmark: a program that only loads and initialises
// FreeImage and prints its version. With "ICON FOLDER" it also converts one icon to
// PNG files with bare FreeImage calls, the least that a one-icon run has to do.
#include <FreeImage.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  FreeImage_Initialise();
  std::printf("%s\n", FreeImage_GetVersion());
  if (argc == 3) {
    FIMULTIBITMAP* icon = FreeImage_OpenMultiBitmap(FIF_ICO, argv[1], false, true, false, 0);
    const int pages = icon ? FreeImage_GetPageCount(icon) : 0;
    for (int page = 0; page < pages; ++page) {
      FIBITMAP* image = FreeImage_LockPage(icon, page);
      const std::string out = std::string(argv[2]) + "/" + std::to_string(page) + ".png";
      FreeImage_Save(FIF_PNG, image, out.c_str());
      FreeImage_UnlockPage(icon, image, false);
    }
    if (icon) FreeImage_CloseMultiBitmap(icon, 0);
  }
  FreeImage_DeInitialise();
  return 0;
}
