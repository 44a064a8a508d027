#include "ui/input_rows.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QTreeWidget>

#include <algorithm>

namespace tolvane {
namespace {

constexpr int kPathRole = Qt::UserRole;

// Whether each row is selected, read from the selection's ranges: asking each selected
// item for its row would search the list once per item.
std::vector<bool> SelectedRows(const QTreeWidget& list) {
  const int count = list.topLevelItemCount();
  std::vector<bool> selected(static_cast<size_t>(count), false);
  for (const QItemSelectionRange& range : list.selectionModel()->selection()) {
    if (range.parent().isValid()) continue;
    for (int row = std::max(0, range.top()); row <= std::min(range.bottom(), count - 1); ++row)
      selected[static_cast<size_t>(row)] = true;
  }
  return selected;
}

}  // namespace

QTreeWidgetItem* MakeRow(const std::string& path) {
  const QByteArray bytes = QByteArray::fromStdString(path);
  auto* row = new QTreeWidgetItem(QStringList{QFile::decodeName(bytes)});
  row->setData(0, kPathRole, bytes);
  return row;
}

std::string RowPath(const QTreeWidgetItem& row) {
  return row.data(0, kPathRole).toByteArray().toStdString();
}

std::vector<std::string> RowPaths(const QTreeWidget& list) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(list.topLevelItemCount()));
  for (int i = 0; i < list.topLevelItemCount(); ++i) paths.push_back(RowPath(*list.topLevelItem(i)));
  return paths;
}

void CopySelection(const QTreeWidget& list) {
  const std::vector<bool> selected = SelectedRows(list);
  QString text;
  for (size_t row = 0; row < selected.size(); ++row)
    if (selected[row]) text += list.topLevelItem(static_cast<int>(row))->text(0) + QStringLiteral("\r\n");
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  while (text.endsWith(QLatin1Char('\r'))) text.chop(1);
  if (text.isEmpty()) return;
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

std::vector<std::string> DeleteSelection(QTreeWidget& list) {
  const std::vector<bool> selected = SelectedRows(list);
  std::vector<std::string> removed;
  int last = 0;  // where the last removed row was, among the rows that stay
  if (std::ranges::find(selected, true) != selected.end()) {
    // All rows leave the list at once and those that stay come back at once: taking
    // rows out one by one would move the rest of the list for each of them.
    list.selectionModel()->clear();  // spares the selection model the rows' removal
    const QList<QTreeWidgetItem*> rows = list.invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> kept;
    kept.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
      if (!selected[static_cast<size_t>(i)]) {
        kept.append(rows[i]);
        continue;
      }
      last = static_cast<int>(kept.size());
      removed.push_back(RowPath(*rows[i]));
      delete rows[i];
    }
    list.addTopLevelItems(kept);
  }
  const int remaining = list.topLevelItemCount();
  list.clearSelection();
  if (remaining == 0) return removed;
  list.setCurrentItem(list.topLevelItem(std::min(last, remaining - 1)), 0,
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return removed;
}

void SelectAllRows(QTreeWidget& list) {
  if (list.topLevelItemCount() == 0) return;
  list.clearSelection();
  list.selectAll();
}

}  // namespace tolvane
