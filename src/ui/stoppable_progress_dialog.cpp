/*
 * Holds closing back while the worker runs: closeEvent and reject both go to AskToStop until
 * ended_ is set. AskToStop pauses the run around a yes/no question and, on Yes, requests
 * cancelling and sets stopped_.
 */
#include "ui/stoppable_progress_dialog.h"

#include <QCloseEvent>

#include "engine/run/conversion_worker.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"

namespace tolvane {

StoppableProgressDialog::StoppableProgressDialog(MainWindow& window, std::string stopQuestionKey)
    : QDialog(&window), window_(window), stopQuestionKey_(std::move(stopQuestionKey)) {}

void StoppableProgressDialog::closeEvent(QCloseEvent* event) {
  if (ended_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  AskToStop();
}

void StoppableProgressDialog::reject() {
  if (ended_)
    QDialog::reject();
  else
    AskToStop();
}

void StoppableProgressDialog::AskToStop() {
  // Returns at once while the question is already open, before a worker is set, and once the
  // worker has finished.
  if (asking_ || !worker_ || worker_->Finished()) return;
  ConversionRun& run = window_.run();
  asking_ = true;
  SetPaused(run, true);
  const bool stop = AskYesNo(window_.services().messages, window_.texts(), stopQuestionKey_,
                             "Warning", MessageIcon::kWarning);
  SetPaused(run, false);
  asking_ = false;
  if (stop) {
    RequestCancel(run);
    stopped_ = true;
  }
}

}  // namespace tolvane
