/*
 * Runs a worker thread behind a modal dialog with one progress bar. Run hands the started thread
 * to a WatchedWorker, starts a 15 ms timer and blocks in exec. Each Poll shows new rows and moves
 * the bar until Finished turns true, then reads the done count and either closes at once or
 * reports and lingers. When exec returns, the WatchedWorker is destroyed, which waits for both
 * threads.
 */
#include "ui/worker_progress_dialog.h"

#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/run/conversion_worker.h"
#include "ui/font_scale.h"
#include "ui/main_window.h"
#include "ui/stoppable_progress_dialog.h"

namespace tolvane {
namespace {

// Fixed dialog size, centred on the main window. The bar sits 10 px in from the dialog's edges.
constexpr int kWidth = 300;
constexpr int kHeight = 40;
constexpr int kPollMs = 15;
constexpr int kLingerMs = 700;

class WorkerProgressDialog : public StoppableProgressDialog {
 public:
  WorkerProgressDialog(MainWindow& window, const WorkerProgressSpec& progress)
      : StoppableProgressDialog(window, progress.stopQuestionKey),
        spec_(progress),
        bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("workerProgress"));
    setWindowTitle(QString::fromStdString(window.texts().LookupText("Dialog", progress.titleKey)));
    setFixedSize(kWidth, kHeight);
    move(window.geometry().center() - QPoint(kWidth / 2, kHeight / 2));
    setModal(true);
    bar_->setGeometry(10, 10, 280, 20);
    bar_->setTextVisible(false);
    // QProgressBar takes int. A negative maximum becomes 0, and 5 000 000 000 becomes INT_MAX.
    bar_->setRange(0, static_cast<int>(std::clamp<int64_t>(progress.maximum, 0, INT_MAX)));
    bar_->setValue(0);
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &WorkerProgressDialog::Poll);
    GrowWithFont(*this);
  }

  int32_t Run(const std::function<std::thread()>& start) {
    worker_ = std::make_unique<WatchedWorker>(start());
    timer_.start();
    exec();
    timer_.stop();
    // Blocks until the worker and its watcher have ended.
    worker_.reset();
    window_.ShowNewRows();
    window_.activateWindow();
    return done_;
  }

 private:
  void Poll() {
    // A finished run is not handled twice, and nothing moves while the stop question is open.
    if (ended_ || asking_) return;
    // Called on the last poll too, so rows added just before the end still appear.
    window_.ShowNewRows();
    if (!worker_->Finished()) {
      // Capped at the bar's maximum and only ever raised, so the bar never steps back.
      const int32_t index = std::min(ReadProgress(window_.run()).index, bar_->maximum());
      if (index > shown_) {
        bar_->setValue(index);
        shown_ = index;
      }
      return;
    }
    ended_ = true;
    timer_.stop();
    done_ = ReadProgress(window_.run()).doneCount;
    if (spec_.completeKey.empty()) {
      accept();
      return;
    }
    LanguageTable& texts = window_.texts();
    if (stopped_) {
      window_.SetStatusText(texts.LookupText("Msg", spec_.stoppedKey));
    } else {
      // With countedBefore 3 and done_ 5, the count filled in is "8".
      window_.SetStatusText(FillPlaceholders(texts.LookupText("Msg", spec_.completeKey),
                                             std::to_string(spec_.countedBefore + done_)));
      bar_->setValue(bar_->maximum());
    }
    // The timer is already stopped and ended_ is set, so only this single shot closes the dialog.
    QTimer::singleShot(kLingerMs, this, &QDialog::accept);
  }

  const WorkerProgressSpec& spec_;
  QProgressBar* bar_;
  QTimer timer_;
  int32_t shown_ = 0;
  int32_t done_ = 0;
};

}  // namespace

int32_t RunWorkerProgress(MainWindow& window, const WorkerProgressSpec& progress,
                          const std::function<std::thread()>& start) {
  // The dialog is local, so it cannot outlive the caller's spec, which spec_ refers to.
  WorkerProgressDialog dialog(window, progress);
  return dialog.Run(start);
}

}  // namespace tolvane
