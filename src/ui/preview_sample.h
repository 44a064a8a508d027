// The preview window over a sample icon, for the picture of the user manual.
#pragma once

#include <string>

namespace tolvane {

class MainWindow;
class PreviewWindow;

// Writes a sample icon into `folder` (ending in "/"): the program's Convert picture at
// 48 pixels and 32 bits with transparency, and at 16 pixels and 8 bits. Adds it to the
// list of `window`, converts to PNG at twice the size, opens its preview and waits until
// the preview has rendered. Nullptr when the sample cannot be written.
PreviewWindow* ShowSamplePreview(MainWindow& window, const std::string& folder);

}  // namespace tolvane
