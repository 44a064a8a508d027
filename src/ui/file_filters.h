// The type lists of the file choosers: input icons, and list files for import and
// export.
#pragma once

#include <string>
#include <vector>

#include "text/language_table.h"
#include "ui/file_dialogs.h"

namespace tolvane {

// "All Supported Files" with the pattern "*.<ext>" of every accepted extension in
// order; then one entry per description of the input catalogue, holding the patterns
// of the extensions that share it (a later pattern in front); then "All Files".
// With "ico" alone: All Supported Files (*.ico), Windows Icon (*.ico), All Files (*).
std::vector<FileFilter> InputFileFilters(LanguageTable& texts,
                                         const std::vector<std::string>& acceptedExtensions);

// "Text Files" (*.txt, *.lst) and "All Files".
std::vector<FileFilter> ListFileFilters(LanguageTable& texts);

// The watermark pictures: "All Supported Files" with the patterns of the three
// picture filters, then "Portable Network Graphics" (*.png), "Windows or OS/2 Bitmap"
// (*.bmp, *.rle, *.dib) and "JPEG File" (*.jpg, *.jpeg, *.jpe, *.jif), then "All Files".
std::vector<FileFilter> WatermarkImageFilters(LanguageTable& texts);

}  // namespace tolvane
