// The list of the files a conversion did not convert, with their reasons, as the
// result window shows it behind its Details button. It reads the failures through a
// model instead of holding a row widget per file, so that a run with a hundred thousand
// failures shows its list at once.
#pragma once

#include <QTreeView>

#include <string>
#include <vector>

#include "engine/run/conversion_run.h"

namespace tolvane {

class FailureList : public QTreeView {
 public:
  // Columns titled `fileTitle` and `reasonTitle`; each row shows a path (as the file
  // system names it) and its reason, whole in its tooltip.
  FailureList(std::vector<FileFailure> failures, const QString& fileTitle, const QString& reasonTitle,
              QWidget* parent);

  // The width both columns need, the path column at least `pathWidth`; measured on the
  // longest paths and reasons only.
  int ContentWidth(int pathWidth) const;
  // Sets both columns to what they need, the path column at least `pathWidth`.
  void FitColumns(int pathWidth);
};

}  // namespace tolvane
