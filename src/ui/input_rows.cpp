#include "ui/input_rows.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>

namespace tolvane {
namespace {

constexpr int kPathRole = Qt::UserRole;

std::vector<int> SelectedPositions(const QTreeWidget& list) {
  std::vector<int> positions;
  for (QTreeWidgetItem* item : list.selectedItems())
    positions.push_back(list.indexOfTopLevelItem(item));
  std::ranges::sort(positions);
  return positions;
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
  QString text;
  for (int position : SelectedPositions(list))
    text += list.topLevelItem(position)->text(0) + QStringLiteral("\r\n");
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  while (text.endsWith(QLatin1Char('\r'))) text.chop(1);
  if (text.isEmpty()) return;
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

std::vector<std::string> DeleteSelection(QTreeWidget& list) {
  const std::vector<int> positions = SelectedPositions(list);
  std::vector<std::string> removed;
  // Removing the first selected row again and again leaves the k-th row removed at
  // its position less the k - 1 rows removed before it.
  for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
    QTreeWidgetItem* row = list.takeTopLevelItem(*position);
    removed.push_back(RowPath(*row));
    delete row;
  }
  std::ranges::reverse(removed);
  const int count = list.topLevelItemCount();
  list.clearSelection();
  if (count == 0) return removed;
  const int last = positions.empty() ? 0 : positions.back() - static_cast<int>(positions.size() - 1);
  list.setCurrentItem(list.topLevelItem(std::min(last, count - 1)), 0,
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return removed;
}

void SelectAllRows(QTreeWidget& list) {
  if (list.topLevelItemCount() == 0) return;
  list.clearSelection();
  list.selectAll();
}

}  // namespace tolvane
