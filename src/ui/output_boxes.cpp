/*
 * Fills and reads the combo boxes for the output folder and the output format. Format items carry
 * their catalogue index as item data. SelectFormat and SelectedFormatExtension therefore map items
 * back to extensions through OutputFormats, never through the shown text, which may include a
 * description.
 */
#include "ui/output_boxes.h"

#include <QComboBox>

#include "engine/core/format_catalogue.h"
#include "text/string_util.h"
#include "ui/folder_history.h"

namespace tolvane {

void FillOutputFolderBox(QComboBox& box, const ThemeImages& images, const Settings& settings,
                         const std::string& currentFolder) {
  // Returns before clear, so an empty history leaves the earlier items in place.
  if (settings.recentOutFolders.empty()) return;
  box.clear();
  const QIcon icon = images.Icon(ImageSet::kMenu, "FavFolder");
  int selected = 0;
  for (const std::string& entry : HistoryEntries(settings)) {
    // box.count() before addItem is the index this entry is about to get. A later equal entry
    // overrides an earlier one.
    if (entry == currentFolder) selected = box.count();
    box.addItem(icon, QString::fromStdString(entry));
  }
  // Guards the case where HistoryEntries yields nothing, which leaves the cleared box without a
  // selection.
  if (box.count() > 0) box.setCurrentIndex(selected);
}

void FillFormatBox(QComboBox& box, const ThemeImages& images, const Settings& settings,
                   bool withDescriptions) {
  box.clear();
  const QIcon icon = images.Icon(ImageSet::kMenu, "New");
  int index = 0;
  for (const OutputFormat& format : OutputFormats()) {
    std::string text = AsciiUpper(format.extension);
    if (withDescriptions) text += " (" + std::string(format.description) + ")";
    box.addItem(icon, QString::fromStdString(text), index);
    ++index;
  }
  SelectFormat(box, settings.outputFormat);
}

void SelectFormat(QComboBox& box, const std::string& extension) {
  const auto formats = OutputFormats();
  int selected = 0;
  for (int i = 0; i < box.count(); ++i) {
    const size_t index = static_cast<size_t>(box.itemData(i).toInt());
    // Items whose data lies outside the catalogue are skipped. The last matching item wins, and
    // item 0 stays chosen when none matches.
    if (index < formats.size() && formats[index].extension == extension) selected = i;
  }
  box.setCurrentIndex(selected);
}

std::string SelectedFormatExtension(const QComboBox& box) {
  const QVariant data = box.currentData();
  if (!data.isValid()) return {};
  const int index = data.toInt();
  const auto formats = OutputFormats();
  // Negative or too-large item data gives an empty extension instead of indexing past the
  // catalogue.
  if (index < 0 || static_cast<size_t>(index) >= formats.size()) return {};
  return std::string(formats[static_cast<size_t>(index)].extension);
}

}  // namespace tolvane
