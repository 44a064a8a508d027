// Filling the output-folder box from the history and an output-format box from the
// format catalogue.
#pragma once

#include <string>

#include "settings/settings.h"
#include "ui/theme_images.h"

class QComboBox;

namespace tolvane {

// With a history in `Recent Out Folders`: empties the box and adds its entries (see
// HistoryEntries) with the icon `FavFolder`, then selects the entry equal to
// `currentFolder` (the last one when several are, the first when none is). With an
// empty history the box is left as it is.
void FillOutputFolderBox(QComboBox& box, const ThemeImages& images, const Settings& settings,
                         const std::string& currentFolder);

// Empties the box and adds the 23 output formats in catalogue order: the extension in
// upper case, with `withDescriptions` followed by " (", the description and ")", with
// the icon `New` and the format's index as item data. Selects the item of the output
// `Format` setting, the first one when no item has it.
void FillFormatBox(QComboBox& box, const ThemeImages& images, const Settings& settings,
                   bool withDescriptions);

// Selects the item of `extension` in a box filled by FillFormatBox, the first item
// when no item has it.
void SelectFormat(QComboBox& box, const std::string& extension);

// The extension of the format selected in a box filled by FillFormatBox; empty when
// nothing is selected.
std::string SelectedFormatExtension(const QComboBox& box);

}  // namespace tolvane
