#include "ui/conversion_start.h"

#include <optional>
#include <string>

#include "engine/conversion_worker.h"
#include "engine/watermark_font.h"
#include "engine/watermark_picture.h"
#include "platform/file_io.h"
#include "text/string_util.h"
#include "ui/conversion_progress_dialog.h"
#include "ui/folder_history.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "platform/path_text.h"

namespace tolvane {
namespace {

// The message of the first check of the list, the folder and the size that fails.
std::optional<std::string> FirstFailedCheck(MainWindow& window, const std::string& folder) {
  LanguageTable& texts = window.texts();
  const Settings& settings = window.settings();
  if (window.run().inputList.Size() == 0) return texts.LookupText("Msg", "Empty input files");
  if (folder.empty()) return texts.LookupText("Msg", "Empty output folder");
  if (!IsDirectory(folder))
    return FillPlaceholders(texts.LookupText("Msg", "Invalid output folder"), folder);
  if (settings.doImageResize && settings.imageWidth == 0)
    return texts.LookupText("Msg", "Invalid width");
  if (settings.doImageResize && settings.imageHeight == 0)
    return texts.LookupText("Msg", "Invalid height");
  return std::nullopt;
}

// Loads what the watermark needs into the run; the message when it cannot.
std::optional<std::string> PrepareWatermark(MainWindow& window) {
  LanguageTable& texts = window.texts();
  const Settings& settings = window.settings();
  RunDescription& description = window.run().description;
  if (settings.doWatermark == 1) {
    description.watermarkFont = LoadWatermarkFont(settings);
    if (!description.watermarkFont)
      return FillPlaceholders(texts.LookupText("Msg", "Invalid watermark font"), settings.font);
  } else if (settings.doWatermark == 2) {
    if (settings.image.empty()) return texts.LookupText("Msg", "Empty watermark image");
    // A picture that cannot be decoded would silently leave every image unstamped.
    description.watermarkPicture = LoadWatermarkPicture(settings);
    if (!description.watermarkPicture)
      return FillPlaceholders(texts.LookupText("Msg", "Invalid watermark image"), settings.image);
  }
  return std::nullopt;
}

void ReleaseWatermark(RunDescription& description) {
  description.watermarkFont.reset();
  description.watermarkPicture.reset();
}

}  // namespace

void StartConversion(MainWindow& window) {
  ConversionRun& run = window.run();
  LanguageTable& texts = window.texts();
  MessageBoxes& messages = window.services().messages;

  const std::string folder = WithTrailingSlash(std::string(TrimBlanks(window.OutputFolderText())));
  const std::string extension = window.SelectedFormat();
  run.description.outputFolder = folder;
  window.SetStatusText(texts.LookupText("General", "Preparing"));
  if (const std::optional<std::string> failure = FirstFailedCheck(window, folder)) {
    window.SetStatusText(texts.LookupText("Msg", "Conversion is not complete"));
    ShowWarning(messages, texts, *failure);
    return;
  }

  ReleaseWatermark(run.description);
  if (const std::optional<std::string> failure = PrepareWatermark(window)) {
    ReleaseWatermark(run.description);
    ShowWarning(messages, texts, *failure);
    return;
  }

  SelectOutputFormat(run, window.settings(), extension);
  if (AddFolderToHistory(window.settings(), folder)) window.FillOutputFolderBox();
  window.SetStatusText(texts.LookupText("General", "Converting"));
  ShowConversionProgress(window, static_cast<int32_t>(run.inputList.Size()));
  ReleaseWatermark(run.description);
}

}  // namespace tolvane
