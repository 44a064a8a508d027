#include "ui/conversion_progress_dialog.h"

#include <QByteArray>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>

#include "engine/conversion_worker.h"
#include "ui/main_window.h"
#include "ui/progress_text.h"
#include "ui/stoppable_progress_dialog.h"

namespace tolvane {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 130;
constexpr int kLineWidth = kWidth - 20;
constexpr int kPollMs = 15;
constexpr int kFewFiles = 5;  // below this many files the time line is not shown

class ConversionProgressDialog : public StoppableProgressDialog {
 public:
  ConversionProgressDialog(MainWindow& window, int32_t total)
      : StoppableProgressDialog(window, "Ask break conversion"),
        texts_(window.texts()),
        total_(total),
        showTime_(total >= kFewFiles),
        fileLine_(new QLabel(this)),
        timeLine_(new QLabel(this)),
        bar_(new QProgressBar(this)),
        ok_(new QPushButton(this)) {
    setObjectName(QStringLiteral("conversionProgress"));
    setWindowTitle(Text("Dialog", "Convert Progress"));
    setFixedSize(kWidth, kHeight);
    move(window.geometry().center() - QPoint(kWidth / 2, kHeight / 2));
    setModal(true);
    fileLine_->setObjectName(QStringLiteral("fileLine"));
    fileLine_->setGeometry(10, 13, kLineWidth, 20);
    timeLine_->setObjectName(QStringLiteral("timeLine"));
    timeLine_->setGeometry(10, 33, kLineWidth, 20);
    timeLine_->setText(Filled("Dialog", "Time Remaining", texts_.LookupText("Dialog", "Time Unknown")));
    bar_->setGeometry(10, 60, kLineWidth, 20);
    bar_->setTextVisible(false);
    bar_->setRange(0, total + 1);
    bar_->setValue(0);
    ok_->setText(Text("Dialog", "OK"));
    ok_->setGeometry(110, 95, 80, 25);
    ok_->setDefault(true);
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, [this] {
      if (ended_) accept();
    });
    if (!showTime_) {
      timeLine_->hide();
      bar_->move(10, 50);
    }
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ConversionProgressDialog::Poll);
  }

  void Run() {
    worker_ = std::make_unique<WatchedWorker>(
        window_.services().startConversion(window_.run(), window_.settings()));
    timer_.start();
    exec();
    timer_.stop();
    worker_.reset();
    window_.activateWindow();
  }

 private:
  QString Text(std::string_view group, std::string_view key) {
    return QString::fromStdString(texts_.LookupText(group, key));
  }

  QString Filled(std::string_view group, std::string_view key, const std::string& a1,
                 const std::string& a2 = {}) {
    return QString::fromStdString(FillPlaceholders(texts_.LookupText(group, key), a1, a2));
  }

  std::string ProgressSuffix() const {
    return FillPlaceholders(texts_.LookupText("Msg", "Progress"), std::to_string(shown_),
                            std::to_string(total_));
  }

  // The path as the line shows it, shortened in the middle by the width it takes in the
  // line's font, so that its ends stay whole.
  QString ShortenedFile(const std::string& path) const {
    const QFontMetrics metrics(fileLine_->font());
    const int width = fileLine_->contentsRect().width();
    const auto shown = [](std::string_view text) {
      return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    };
    return shown(ShortenMiddleToFit(path, [&](std::string_view text) {
      return metrics.horizontalAdvance(shown(text)) <= width;
    }));
  }

  void ShowProgress() {
    const Progress progress = ReadProgress(window_.run());
    if (progress.index <= shown_) return;
    shown_ = progress.index;
    setWindowTitle(Text("Dialog", "Convert Progress") + QLatin1Char(' ') +
                   QString::fromStdString(ProgressSuffix()));
    fileLine_->setText(ShortenedFile(progress.file));
    if (showTime_ && progress.lastDurationMs != 0) {
      const int64_t remaining = progress.lastDurationMs * (total_ - progress.index + 1);
      timeLine_->setText(Filled("Dialog", "Time Remaining", FormatDuration(remaining)));
    }
    bar_->setValue(std::min(progress.index, total_ + 1));
  }

  void Poll() {
    if (ended_ || asking_) return;
    const bool finished = worker_->Finished();
    // Read once more after the end, so that the last file is counted in the title.
    ShowProgress();
    if (!finished) return;
    ended_ = true;
    timer_.stop();
    const std::string suffix = ProgressSuffix();
    if (stopped_) {
      const std::string stopped = texts_.LookupText("Msg", "Conversion is not complete");
      window_.SetStatusText(stopped);
      setWindowTitle(QString::fromStdString(stopped + " " + suffix));
      fileLine_->setText(QString::fromStdString(stopped));
    } else {
      const std::string complete = texts_.LookupText("Msg", "Conversion complete");
      const int32_t done = ReadProgress(window_.run()).doneCount;
      window_.SetStatusText(complete);
      setWindowTitle(QString::fromStdString(complete + " " + suffix));
      fileLine_->setText(
          Filled("Msg", "Files converted", std::to_string(done), std::to_string(total_)));
      bar_->setValue(total_ + 1);
    }
    // Nothing remains once the run has ended, stopped or not; an estimate from before a
    // stop would otherwise linger.
    timeLine_->setText(Filled("Dialog", "Time Remaining", "00:00:00"));
    ok_->setEnabled(true);
    ok_->setFocus();
  }

  LanguageTable& texts_;
  const int32_t total_;
  const bool showTime_;
  QLabel* fileLine_;
  QLabel* timeLine_;
  QProgressBar* bar_;
  QPushButton* ok_;
  QTimer timer_;
  int32_t shown_ = 0;
};

}  // namespace

void ShowConversionProgress(MainWindow& window, int32_t total) {
  ConversionProgressDialog dialog(window, total);
  dialog.Run();
}

}  // namespace tolvane
