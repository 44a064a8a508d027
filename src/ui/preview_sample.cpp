/*
 * Builds a two-image sample icon from a built-in picture and adds it to the main window's input
 * list. It then sets the settings for a PNG conversion at 200 percent and runs the Preview command
 * on that row. It pumps the event loop until the render ends or a time limit passes. The window's
 * settings are only changed once the icon is written and added; when either step fails nothing in
 * the window is touched.
 */
#include "ui/preview_sample.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTreeWidget>

#include "engine/core/image_handle.h"
#include "engine/input/input_import.h"
#include "ui/main_window.h"
#include "ui/output_boxes.h"
#include "ui/preview_window.h"

namespace tolvane {
namespace {

// Upper bound on the wait for the render: after 20 seconds the window is returned even while it is
// still rendering.
constexpr int kLongestRenderMs = 20000;

// `picture` at `side` pixels as a 32-bit bitmap with its alpha.
ImageHandle BitmapOf(const QImage& picture, int side) {
  QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
  // The last argument tells FreeImage that the rows come top row first, as QImage stores them, so
  // the copy needs no flipping.
  return ImageHandle(FreeImage_ConvertFromRawBits(
      scaled.bits(), scaled.width(), scaled.height(), static_cast<int>(scaled.bytesPerLine()), 32,
      FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
}

bool WriteSampleIcon(const std::string& path) {
  const QImage picture(":/builtin/buttons/convert.png");
  ImageHandle large = BitmapOf(picture, 48);
  ImageHandle small = BitmapOf(picture, 16);
  if (!large || !small) return false;
  RGBQUAD white = {255, 255, 255, 0};
  // The 16-pixel image is flattened onto white without alpha and then reduced to a palette, which
  // gives the icon's 8-bit image.
  const ImageHandle opaque(FreeImage_Composite(small.get(), FALSE, &white, nullptr));
  const ImageHandle indexed(opaque ? FreeImage_ColorQuantize(opaque.get(), FIQ_WUQUANT) : nullptr);
  // The pages are appended in memory, so the result of closing the multipage bitmap decides
  // whether the icon was written.
  FIMULTIBITMAP* icon = FreeImage_OpenMultiBitmap(FIF_ICO, path.c_str(), TRUE, FALSE, TRUE, 0);
  if (!icon || !indexed) {
    if (icon) FreeImage_CloseMultiBitmap(icon, 0);
    return false;
  }
  FreeImage_AppendPage(icon, large.get());
  FreeImage_AppendPage(icon, indexed.get());
  return FreeImage_CloseMultiBitmap(icon, 0) != FALSE;
}

}  // namespace

PreviewWindow* ShowSamplePreview(MainWindow& window, const std::string& folder) {
  const std::string path = folder + "convert.ico";
  if (!WriteSampleIcon(path) || !AddInputFile(window.run(), path)) return nullptr;
  window.ShowNewRows();
  Settings& settings = window.settings();
  settings.outputFormat = "png";
  settings.doImageResize = 1;
  settings.imageWidth = settings.imageHeight = 200;
  settings.imageWidthUnit = settings.imageHeightUnit = 1;  // percent
  SelectFormat(*window.formatBox(), settings.outputFormat);
  QTreeWidget& list = *window.inputList();
  // The file just added is the last top-level row; it is made current before the Preview command
  // runs.
  list.setCurrentItem(list.topLevelItem(list.topLevelItemCount() - 1));
  window.RunCommand(Command::kPreview);
  PreviewWindow* preview = window.preview();
  QElapsedTimer waited;
  waited.start();
  // processEvents delivers the queued result that clears Rendering(); without it the loop would
  // only end at the time limit.
  while (preview && preview->Rendering() && waited.elapsed() < kLongestRenderMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return preview;
}

}  // namespace tolvane
