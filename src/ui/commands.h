// The numbered commands of the main window. Menu entries, toolbar buttons, keyboard
// shortcuts and control events raise them; one number always means one action.
#pragma once

namespace tolvane {

enum class Command : int {
  kNew = 0,
  kExit = 3,
  kAddInput = 4,
  kSelectOutputFolder = 7,
  kFormatOptions = 8,
  kImportList = 9,
  kExportList = 10,
  kCopy = 11,
  kDelete = 12,
  kSelectAll = 13,
  kConvert = 14,
  kCustomConverter = 16,
  kPreferences = 17,
  kManual = 18,
  kFeedback = 21,
  kHomepage = 22,
  kCheckUpdates = 23,
  kAbout = 24,
  kPreview = 25,  // the preview window for the selected row
};

}  // namespace tolvane
