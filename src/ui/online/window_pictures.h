// Pictures of the online services' windows, for the documentation and the screenshots.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

// Draws the About dialog, the custom-converter dialog and the uninstall window with the
// built-in texts and pictures and saves them as "about.png", "custom-converter.png"
// and "uninstall.png" into `folder` (ending in "/"). Needs a running QApplication;
// off screen is enough. False when a picture could not be saved. With `cutTexts`, what
// FindCutTexts finds in each window is added to it, after the picture's name.
bool SaveOnlineWindowPictures(const std::string& folder,
                              std::vector<std::string>* cutTexts = nullptr);

}  // namespace tolvane
