/*
 * Shows failed files in a two-column tree view backed by a table model that owns the failures and
 * answers each cell on demand. Column widths come from Widest, which measures the column title and
 * only the longest few texts. ContentWidth and FitColumns both assume that the view's model is the
 * FailureModel its constructor set.
 */
#include "ui/failure_list.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QHeaderView>

#include <algorithm>
#include <utility>

namespace tolvane {
namespace {

// Texts measured when columns are fitted: the longest few by bytes stand for all, so
// that fitting costs the same for ten failures and for a hundred thousand.
constexpr size_t kMeasured = 32;
constexpr int kCellRoom = 12;  // a cell's margins beside its text

// Paths hold the file system's bytes, so they are decoded the way Qt decodes file names instead of
// being read as UTF-8.
QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

class FailureModel : public QAbstractTableModel {
 public:
  FailureModel(std::vector<FileFailure> failures, QStringList titles, QObject* parent)
      : QAbstractTableModel(parent), failures_(std::move(failures)), titles_(std::move(titles)) {}

  // A flat table: only the invisible root has rows, and nothing has children.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(failures_.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }

  QVariant data(const QModelIndex& index, int role) const override {
    // The tooltip gets the same whole text as the cell, so a path shortened in the middle by
    // eliding can still be read in full.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const FileFailure& failure = failures_[static_cast<size_t>(index.row())];
    return index.column() == 0 ? PathText(failure.path) : QString::fromStdString(failure.reason);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return titles_.value(section);
  }

  // The widest text of `column` among the longest ones.
  int Widest(int column, const QFontMetrics& metrics) const {
    // Sorts pointers rather than copying the failures. partial_sort orders only the first
    // `measured` entries by byte length, longest first; with 100000 failures, only 32 texts are
    // converted and measured.
    std::vector<const FileFailure*> longest;
    for (const FileFailure& failure : failures_) longest.push_back(&failure);
    const auto length = [column](const FileFailure* failure) {
      return (column == 0 ? failure->path : failure->reason).size();
    };
    const size_t measured = std::min(kMeasured, longest.size());
    std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(measured),
                      longest.end(), [&](auto* a, auto* b) { return length(a) > length(b); });
    // Starts from the title's width, so an empty list or short texts still leave the header
    // readable.
    int widest = metrics.horizontalAdvance(titles_.value(column));
    for (size_t i = 0; i < measured; ++i) {
      const FileFailure& failure = *longest[i];
      const QString text = column == 0 ? PathText(failure.path) : QString::fromStdString(failure.reason);
      widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // Adds kCellRoom for the cell's margins, so a text of exactly the measured width is not
    // elided.
    return widest + kCellRoom;
  }

 private:
  std::vector<FileFailure> failures_;
  QStringList titles_;
};

}  // namespace

FailureList::FailureList(std::vector<FileFailure> failures, const QString& fileTitle,
                         const QString& reasonTitle, QWidget* parent)
    : QTreeView(parent) {
  setModel(new FailureModel(std::move(failures), {fileTitle, reasonTitle}, this));
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  // Elides in the middle, which keeps both the start of a path and its file name in view.
  setTextElideMode(Qt::ElideMiddle);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  header()->setStretchLastSection(true);
}

int FailureList::ContentWidth(int pathWidth) const {
  const auto& failures = static_cast<const FailureModel&>(*model());
  // Sums the widths that FitColumns sets, so a window sized by this fits both columns without a
  // scroll bar.
  return std::max(pathWidth, failures.Widest(0, fontMetrics())) + failures.Widest(1, fontMetrics());
}

void FailureList::FitColumns(int pathWidth) {
  const auto& failures = static_cast<const FailureModel&>(*model());
  // The path column never goes below `pathWidth`; the reason column gets its measured width, and
  // the last section still stretches into any spare room.
  header()->resizeSection(0, std::max(pathWidth, failures.Widest(0, fontMetrics())));
  header()->resizeSection(1, failures.Widest(1, fontMetrics()));
}

}  // namespace tolvane
