// The pictures of the user manual, drawn off screen: the main window, every page of
// the preferences dialog and every sub-panel that a page's first row can show.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tolvane {

// The windows that the pictures show (defined with them).
class ManualStage;

// One picture: its file name without ".png" and how to bring its window into view.
struct ManualPicture {
  std::string name;
  std::function<QWidget&(ManualStage&)> show;
};

// The pictures in the manual's order: "main-window", "add-input-chooser"; per preferences page
// "preferences-<page>" as it opens with default settings, followed by its sub-panels
// ("preferences-output-bmp" ... for each output format, "preferences-frame-solid",
// "preferences-watermark-text", "preferences-watermark-image"); "preview": the
// preview window of a sample icon; "existing-files": the box that asks what to do with
// files that outputs would replace; "conversion-progress" and "conversion-result": the
// conversion dialog during a sample run and at its end, with two files that failed and
// three kept, their list opened; "conversion-result-complete", "-stopped" and "-kept":
// the result of a run that converted every file, of one stopped at its 37th file, and of
// one that kept every file. A new picture is one more entry of this list.
std::vector<ManualPicture> ManualPictures();

// Saves every picture as a PNG file into `folder` (ending in "/"), with the default
// settings of the windowed face and the themes in the "gfx" folder of
// `programFolder`. Needs a running QApplication. False when the folder does not exist
// or a picture cannot be saved. With `cutTexts`, what FindCutTexts finds in each
// picture's window is added to it, each line after the picture's name.
bool SaveManualPictures(const std::string& programFolder, const std::string& folder,
                        std::vector<std::string>* cutTexts = nullptr);

}  // namespace tolvane
