// The part that the conversion and the import/export progress dialogs share: while
// their worker runs, the close box and Escape pause it and ask whether to stop; Yes
// asks the worker to stop: a conversion at the next image, group or name of the file it
// is on, which is given up; an import or export after its current entry.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "ui/worker_watch.h"

class QCloseEvent;

namespace tolvane {

class MainWindow;

class StoppableProgressDialog : public QDialog {
 protected:
  // `stopQuestionKey` names the question in the text group "Msg".
  StoppableProgressDialog(MainWindow& window, std::string stopQuestionKey);

  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape acts as the close box

  MainWindow& window_;
  std::unique_ptr<WatchedWorker> worker_;
  bool asking_ = false;   // the stop question is open
  bool stopped_ = false;  // the user asked the worker to stop
  bool ended_ = false;    // the worker has ended: closing just closes

 private:
  void AskToStop();

  std::string stopQuestionKey_;
};

}  // namespace tolvane
