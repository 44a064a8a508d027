// Rows of the main window's input list: one per input file, holding the file's exact
// path bytes beside the text it shows.
#pragma once

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace tolvane {

QTreeWidgetItem* MakeRow(const std::string& path);
// The exact path of a row, as it was added.
std::string RowPath(const QTreeWidgetItem& row);
// The paths of all rows, in list order.
std::vector<std::string> RowPaths(const QTreeWidget& list);

// Puts the selected rows' texts, in list order, each followed by CR LF, on the
// clipboard, without the line end after the last; nothing selected leaves the
// clipboard as it was.
void CopySelection(const QTreeWidget& list);

// Removes the selected rows and returns their paths. Afterwards the row at the last
// position a row was removed from is selected (the first row when none was removed,
// the last row when that position is past the end, no row in an empty list).
std::vector<std::string> DeleteSelection(QTreeWidget& list);

// Selects every row of a list that has rows.
void SelectAllRows(QTreeWidget& list);

}  // namespace tolvane
