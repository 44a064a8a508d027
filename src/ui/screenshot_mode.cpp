/*
 * Builds the pictures for a screenshot run. CaptureScreenshots loads the interface pictures and
 * theme and resolves the target folder. It then builds a MainWindow, which ShowSampleWindow fills
 * with a fixed geometry, sample rows and an output folder. LetEventsSettle runs the event loop so
 * the window finishes drawing. SaveWindowScreenshots then grabs the window, draws the maker's
 * address near its lower right and writes a full-size JPEG and one 180 pixels wide. A folder that
 * is missing or a picture that fails to save ends as one line on standard error and a false
 * result.
 */
#include "ui/screenshot_mode.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>

#include "program/product_info.h"
#include "program/stderr_lines.h"
#include "engine/run/conversion_worker.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "ui/main_window.h"
#include "ui/theme_manager.h"
#include "ui/window_services.h"

namespace tolvane {
namespace {

// Each sample row is this folder, then one of the names, a dot and an extension; the names are
// fixed, so only the extensions change between captures.
constexpr std::string_view kSampleFolder = "/home/user/images/";
constexpr std::string_view kSampleNames[] = {"pic0102", "picture_a", "picture_b", "orvandel-logo",
                                             "layout-haus", "summer", "winter"};
constexpr std::string_view kSampleOutputFolder = "/tmp/converted/";
// Index of the row scrolled into view after the samples are added; topLevelItem gives null when
// the list is shorter, and then nothing scrolls.
constexpr int kVisibleSampleRow = 5;
constexpr int kSettleMs = 500;
constexpr int kJpegQuality = 90;
// Width of the small copy; its height follows the proportions of the full grab.
constexpr int kSmallWidth = 180;

// An empty input gives the program folder, and a path starting with '/' is taken as absolute;
// anything else is joined to the current directory. An empty result means the current directory
// could not be read, so the caller reports the typed name instead. Results pass through
// WithTrailingSlash because SaveWindowScreenshots appends file names directly.
std::string TargetFolder(const std::string& typed, const std::string& programFolder) {
  if (typed.empty()) return programFolder;
  if (typed.starts_with('/')) return WithTrailingSlash(typed);
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).string();
  return error ? std::string() : WithTrailingSlash(WithTrailingSlash(current) + typed);
}

}  // namespace

// A local loop with a single-shot timer parented to it: events, paints among them, are handled for
// the given time and then the call returns; the timer goes away with the loop.
void LetEventsSettle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void ShowSampleWindow(MainWindow& window) {
  // The geometry is stored in the settings before FinishStartUp runs, and is also applied to the
  // window directly.
  Settings& settings = window.settings();
  settings.x = 400;
  settings.y = 400;
  settings.width = 510;
  settings.height = 330;
  settings.isMaximized = 0;
  window.move(settings.x, settings.y);
  window.resize(settings.width, settings.height);
  window.FinishStartUp();
  window.activateWindow();
  window.AppendRows(ScreenshotSampleRows(window.run().acceptedExtensions));
  if (QTreeWidgetItem* row = window.inputList()->topLevelItem(kVisibleSampleRow))
    window.inputList()->scrollToItem(row);
  window.ShowOutputFolder(std::string(kSampleOutputFolder));
  // Focus is set three times in a row; only the last call, on the Convert button, decides the
  // focus the picture shows.
  window.formatBox()->setFocus();
  window.outputFolderBox()->setFocus();
  window.convertButton()->setFocus();
}

// The generator is seeded from random_device, so rows may differ between captures; with no
// accepted extensions each row ends in a bare dot.
std::vector<std::string> ScreenshotSampleRows(const std::vector<std::string>& acceptedExtensions) {
  std::mt19937 random{std::random_device{}()};
  std::vector<std::string> rows;
  for (std::string_view name : kSampleNames) {
    std::string row = std::string(kSampleFolder) + std::string(name) + ".";
    if (!acceptedExtensions.empty())
      row += acceptedExtensions[std::uniform_int_distribution<size_t>(
          0, acceptedExtensions.size() - 1)(random)];
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SaveWindowScreenshots(QWidget& window, const std::string& folder) {
  // The address goes where the status bar's file count shows: the count is left out of
  // the picture, so that the address stands clear.
  QWidget* count = window.findChild<QWidget*>(QStringLiteral("fileCount"));
  const bool countShown = count && count->isVisible();
  if (countShown) count->hide();
  // Converted to RGB32 so the picture has no alpha channel before it is saved as JPEG.
  QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (countShown) count->show();
  if (image.isNull()) return false;
  {
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString address = QString::fromUtf8(kMakerWebAddress.data(),
                                              static_cast<qsizetype>(kMakerWebAddress.size()));
    const QFontMetrics metrics(font);
    // The text ends 35 pixels from the right edge and its top sits 26 pixels above the bottom; the
    // baseline is that top plus the font ascent. For a 510-wide grab and a 200-pixel address, x is
    // 275.
    const int x = image.width() - metrics.horizontalAdvance(address) - 35;
    const int top = image.height() - 26;
    painter.drawText(QPoint(x, top + metrics.ascent()), address);
  }
  // For example, a 510 x 330 grab gives 180 * 330 / 510 = 116.47, which rounds to 116 pixels high.
  const int smallHeight = static_cast<int>(
      std::lround(static_cast<double>(kSmallWidth) * image.height() / image.width()));
  const QImage small =
      image.scaled(kSmallWidth, smallHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Both saves run before the results are combined, so a failing small copy does not keep the
  // large one from being written.
  const bool large = image.save(QString::fromStdString(folder + "tolvane1.jpg"), "JPG", kJpegQuality);
  return small.save(QString::fromStdString(folder + "tolvane1x.jpg"), "JPG", kJpegQuality) && large;
}

bool CaptureScreenshots(Settings& settings, ConversionRun& run, LanguageTable& texts,
                        const std::string& folder) {
  ThemeImages images = LoadBuiltinImages();
  const ThemeList themes = ScanThemes(run.programFolder);
  LoadTheme(images, settings, themes, run.programFolder);
  // The run is marked as a screenshot run before any window is built from it.
  run.mode = RunMode::Screenshots;

  const std::string target = TargetFolder(folder, run.programFolder);
  if (target.empty() || !IsDirectory(target)) {
    PrintFileFailure(stderr, target.empty() ? folder : target,
                     "no such folder for the screenshots");
    return false;
  }

  // The services are declared before the window, so they outlive it when both are destroyed at the
  // end of the call.
  ProgramServices services;
  MainWindow window(settings, run, texts, images, services.services());
  ShowSampleWindow(window);
  LetEventsSettle(kSettleMs);
  if (SaveWindowScreenshots(window, target)) return true;
  PrintFileFailure(stderr, target, "the screenshots cannot be saved there");
  return false;
}

}  // namespace tolvane
